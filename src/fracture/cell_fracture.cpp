// Seeded cells of a piece: each seed keeps the part of the body nearer to it than to any other seed,
// and each usable cell becomes a shard with its mesh and collider corners.
#include "fracture/cell_fracture.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <optional>

#include <glm/geometric.hpp>

#include "base/seeded_random.h"
#include "fracture/convex_hull.h"
#include "fracture/polygon_set.h"
#include "fracture/shape_geometry.h"

namespace molvar {
namespace {

// Seed points stay inside this share of the piece's box, so that no cell is a mere skin.
constexpr double kSeedSpread = 0.71;

// Cuts the body down to the cell of seeds[index], alternating between two work sets.
const PolygonSet& cutCell(const PolygonSet& body, std::span<const Vec3> seeds, std::size_t index,
                          const Vec3& weights, std::array<PolygonSet, 2>& work, ClipScratch& scratch) {
  scratch.tolerated = false;
  const PolygonSet* current = &body;
  int next = 0;
  const Vec3& own = seeds[index];
  for (std::size_t j = 0; j < seeds.size() && !current->faces.empty(); ++j) {
    if (j == index) continue;
    const Vec3 towards = (seeds[j] - own) * weights;
    // Two equal seeds have no bisector; they share the cell (never drawn from one generator).
    if (!(glm::dot(towards, towards) > 0)) continue;
    const Vec3 normal = glm::normalize(towards);
    const double offset = glm::dot(normal, (own + seeds[j]) / 2.0);
    if (clipPolygonSet(*current, normal, offset, work[next], scratch)) {
      current = &work[next];
      next = 1 - next;
    }
  }
  return *current;
}

struct CellCorners {
  std::vector<Vec3> distinct;        // in the order first met
  std::vector<std::uint32_t> which;  // per point of the cell, its distinct corner

  // Most points of a cell are exact copies of one another (a corner is stored once per face that
  // meets there), so each exact value is looked up here before the tolerance search.
  struct Seen {
    Vec3 point;
    std::uint32_t corner = 0;
    std::uint32_t stamp = 0;
  };
  std::vector<Seen> seen;
  std::uint32_t stamp = 0;
  bool merged = false;  // some point was merged into a distinct corner that it is not identical to
};

std::size_t exactHash(const Vec3& p) {
  std::uint64_t h = 0;
  for (int axis = 0; axis < 3; ++axis) {
    h = (h ^ std::bit_cast<std::uint64_t>(p[axis] + 0.0)) * 0x9E3779B97F4A7C15u;
  }
  return static_cast<std::size_t>(h ^ h >> 29);
}

std::uint32_t nearCorner(const std::vector<Vec3>& distinct, const Vec3& p) {
  constexpr double kToleranceSquared = kPointTolerance * kPointTolerance;
  std::uint32_t found = 0;
  for (; found < distinct.size(); ++found) {
    // Most corners are far apart along x already; the full distance is needed only for the rest.
    if (!(std::abs(distinct[found].x - p.x) < kPointTolerance)) continue;
    const Vec3 d = distinct[found] - p;
    if (glm::dot(d, d) < kToleranceSquared) break;
  }
  return found;
}

// addUniquePoint over every point of the cell, remembering which distinct corner each point is.
void collectCorners(const PolygonSet& cell, CellCorners& corners) {
  corners.distinct.clear();
  corners.which.clear();
  corners.merged = false;
  std::size_t slots = 64;
  while (slots < 2 * cell.points.size()) slots *= 2;
  if (corners.seen.size() < slots) corners.seen.assign(slots, {});
  const std::size_t mask = slots - 1;
  if (++corners.stamp == 0) {
    std::fill(corners.seen.begin(), corners.seen.end(), CellCorners::Seen{});
    corners.stamp = 1;
  }
  for (const Vec3& p : cell.points) {
    std::size_t slot = exactHash(p) & mask;
    while (corners.seen[slot].stamp == corners.stamp && corners.seen[slot].point != p)
      slot = (slot + 1) & mask;
    CellCorners::Seen& entry = corners.seen[slot];
    if (entry.stamp != corners.stamp) {
      const std::uint32_t found = nearCorner(corners.distinct, p);
      if (found == corners.distinct.size()) {
        corners.distinct.push_back(p);
      } else {
        corners.merged = true;
      }
      entry = {p, found, corners.stamp};
    }
    corners.which.push_back(entry.corner);
  }
}

// The cell with every corner moved onto its distinct corner, so that faces meeting at a corner meet
// exactly; runs of one corner collapse and faces left with fewer than three corners go. `ids` receives
// each kept point's distinct corner.
void snapToCorners(const PolygonSet& cell, const CellCorners& corners, PolygonSet& snapped,
                   std::vector<std::uint32_t>& ids) {
  snapped.clear();
  ids.clear();
  for (const PolygonSet::Face& face : cell.faces) {
    const auto start = static_cast<std::uint32_t>(snapped.points.size());
    std::uint32_t last = corners.which[face.start + face.count - 1];
    for (std::uint32_t k = 0; k < face.count; ++k) {
      const std::uint32_t corner = corners.which[face.start + k];
      if (corner != last) {
        snapped.points.push_back(corners.distinct[corner]);
        ids.push_back(corner);
      }
      last = corner;
    }
    const auto count = static_cast<std::uint32_t>(snapped.points.size()) - start;
    if (count >= 3) {
      snapped.faces.push_back({start, count, face.interior});
    } else {
      snapped.points.resize(start);
      ids.resize(start);
    }
  }
}

// Closed: every edge between two corners is walked once each way.
bool isClosed(const PolygonSet& cell, const std::vector<std::uint32_t>& ids, std::size_t cornerCount,
              std::vector<std::uint8_t>& walked) {
  walked.assign(cornerCount * cornerCount, 0);
  for (const PolygonSet::Face& face : cell.faces) {
    for (std::uint32_t k = 0; k < face.count; ++k) {
      const std::uint32_t from = ids[face.start + k];
      const std::uint32_t to = ids[face.start + (k + 1 == face.count ? 0 : k + 1)];
      if (++walked[from * cornerCount + to] > 1) return false;
    }
  }
  for (std::size_t from = 0; from < cornerCount; ++from) {
    for (std::size_t to = from + 1; to < cornerCount; ++to) {
      if (walked[from * cornerCount + to] != walked[to * cornerCount + from]) return false;
    }
  }
  return true;
}

// How far a corner may stand above a face of its own cell. Corners within the point tolerance of a
// cut count as on it, so a cell is convex to about that tolerance and no closer.
constexpr double kConvexTolerance = 1.5 * kPointTolerance;

// Convex and unfolded: no corner stands above the plane of a face, and no triangle of a face's fan
// turns against the face. Faces narrower than the tolerance are seams where two faces meet within
// it; they have no plane of their own.
bool isConvex(const PolygonSet& cell, const std::vector<Vec3>& corners) {
  for (const PolygonSet::Face& face : cell.faces) {
    const auto points = cell.pointsOf(face);
    const Vec3& p0 = points[0];
    Vec3 area{0, 0, 0};
    double reach = 0;
    for (std::size_t k = 1; k < points.size(); ++k) {
      reach = std::max(reach, glm::length(points[k] - p0));
      if (k + 1 < points.size()) area += glm::cross(points[k] - p0, points[k + 1] - p0);
    }
    const double length = glm::length(area);
    if (length <= kConvexTolerance * reach) continue;
    const Vec3 normal = area / length;
    for (std::size_t k = 1; k + 1 < points.size(); ++k) {
      const double height = glm::dot(glm::cross(points[k] - p0, points[k + 1] - p0), normal);
      if (height < -kConvexTolerance * glm::length(points[k + 1] - points[k])) return false;
    }
    for (const Vec3& q : corners) {
      if (glm::dot(normal, q - p0) > kConvexTolerance) return false;
    }
  }
  return true;
}

struct Plane {
  Vec3 normal;
  double offset;
};

std::vector<Plane> facePlanes(const PolygonSet& body) {
  std::vector<Plane> planes;
  planes.reserve(body.faces.size());
  for (const PolygonSet::Face& face : body.faces) {
    const auto corners = body.pointsOf(face);
    const Vec3 normal = glm::normalize(glm::cross(corners[1] - corners[0], corners[2] - corners[0]));
    planes.push_back({normal, glm::dot(normal, corners[0])});
  }
  return planes;
}

// Where cuts pass within the point tolerance of each other or of a corner, the faces of a cell can
// fail to meet edge for edge, or a face tilts on a corner that the tolerance kept. The cell is then
// rebuilt as the hull of its corners, each triangle on the piece's surface counting as an outer face.
PolygonSet rebuildAsHull(const std::vector<Vec3>& corners, const std::vector<Plane>& bodyPlanes) {
  constexpr double kOnSurface = 2 * kPointTolerance;
  PolygonSet cell;
  for (const HullTriangle& t : convexHullTriangles(corners)) {
    const std::array<Vec3, 3> triangle{corners[t[0]], corners[t[1]], corners[t[2]]};
    const bool outer = std::any_of(bodyPlanes.begin(), bodyPlanes.end(), [&](const Plane& plane) {
      return std::all_of(triangle.begin(), triangle.end(), [&](const Vec3& p) {
        return std::abs(glm::dot(plane.normal, p) - plane.offset) <= kOnSurface;
      });
    });
    cell.add(triangle, !outer);
  }
  return cell;
}

// Six times the enclosed volume, summed over the faces' fans relative to a point inside.
double volumeOf(const PolygonSet& cell, const Vec3& inside) {
  double sixfold = 0;
  for (const PolygonSet::Face& face : cell.faces) {
    const auto corners = cell.pointsOf(face);
    const Vec3 p0 = corners[0] - inside;
    for (std::size_t k = 1; k + 1 < corners.size(); ++k) {
      sixfold += glm::dot(p0, glm::cross(corners[k] - inside, corners[k + 1] - inside));
    }
  }
  return sixfold / 6;
}

struct ShardScratch {
  CellCorners corners;
  PolygonSet snapped;
  std::vector<std::uint32_t> ids;
  std::vector<std::uint8_t> walked;
};

// `tolerated`: whether the cuts that made the cell used the point tolerance (see ClipScratch).
std::optional<Shard> makeShard(const PolygonSet& cell, bool tolerated, const PolygonSet& body,
                               const Vec3& sourceSize, Shape shape, ShardScratch& scratch) {
  CellCorners& corners = scratch.corners;
  collectCorners(cell, corners);
  if (corners.distinct.size() < 4) return std::nullopt;
  Vec3 sum{0, 0, 0};
  Vec3 low{std::numeric_limits<double>::infinity()};
  Vec3 high{-std::numeric_limits<double>::infinity()};
  for (const Vec3& p : corners.distinct) {
    sum += p;
    low = glm::min(low, p);
    high = glm::max(high, p);
  }
  Shard shard;
  shard.center = sum / static_cast<double>(corners.distinct.size());
  shard.size = high - low;
  if (shard.size.x < kMinShardExtent || shard.size.y < kMinShardExtent || shard.size.z < kMinShardExtent) {
    return std::nullopt;
  }
  PolygonSet& snapped = scratch.snapped;
  snapToCorners(cell, corners, snapped, scratch.ids);
  // A cell cut without the tolerance is convex to rounding; only one made with it needs the check.
  const bool mayStray = tolerated || corners.merged;
  if (!isClosed(snapped, scratch.ids, corners.distinct.size(), scratch.walked) ||
      (mayStray && !isConvex(snapped, corners.distinct))) {
    snapped = rebuildAsHull(corners.distinct, facePlanes(body));
  }
  if (!(volumeOf(snapped, shard.center) > 0)) return std::nullopt;
  shard.geometry = std::make_shared<const Mesh>(buildMesh(snapped, shard.center, sourceSize, shape));
  shard.vertices.reserve(3 * corners.distinct.size());
  for (const Vec3& p : corners.distinct) {
    const Vec3 pulled = (p - shard.center) * kColliderShrink;
    shard.vertices.insert(shard.vertices.end(), {static_cast<float>(pulled.x), static_cast<float>(pulled.y),
                                                 static_cast<float>(pulled.z)});
  }
  return shard;
}

}  // namespace

FracturePattern fracturePattern(Material material) {
  switch (material) {
    case Material::glass: return {9, {1, 1, 0.78}};
    case Material::metal: return {3, {1, 1, 1}};
    case Material::wood: return {6, {0.26, 1, 1}};
    default: return {7, {1, 1, 1}};
  }
}

std::vector<Vec3> fractureSeedPoints(std::string_view seed, Vec3 size, Material material) {
  SeededRandom random(seed);
  const std::size_t count = fracturePattern(material).seedCount;
  std::vector<Vec3> seeds;
  seeds.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const double rx = random.next();
    const double ry = random.next();
    const double rz = random.next();
    seeds.push_back({size.x * (rx - 0.5) * kSeedSpread, size.y * (ry - 0.5) * kSeedSpread,
                     size.z * (rz - 0.5) * kSeedSpread});
  }
  return seeds;
}

std::vector<FacePolygon> fractureCell(const std::vector<FacePolygon>& body, std::span<const Vec3> seeds,
                                      std::size_t index, const Vec3& weights) {
  const PolygonSet set = toPolygonSet(body);
  std::array<PolygonSet, 2> work;
  ClipScratch scratch;
  return toFacePolygons(cutCell(set, seeds, index, weights, work, scratch));
}

std::vector<Shard> fractureShards(std::string_view seed, Shape shape, Vec3 size, Material material) {
  const std::shared_ptr<const PolygonSet> cached = shapeBody(shape, size);
  const PolygonSet& body = *cached;
  const FracturePattern pattern = fracturePattern(material);
  const std::vector<Vec3> seeds = fractureSeedPoints(seed, size, material);
  std::array<PolygonSet, 2> work;
  for (PolygonSet& set : work) {
    set.points.reserve(2 * body.points.size());
    set.faces.reserve(2 * body.faces.size());
  }
  ClipScratch scratch;
  ShardScratch shardScratch;
  std::vector<Shard> shards;
  shards.reserve(seeds.size());
  for (std::size_t i = 0; i < seeds.size(); ++i) {
    const PolygonSet& cell = cutCell(body, seeds, i, pattern.weights, work, scratch);
    if (auto shard = makeShard(cell, scratch.tolerated, body, size, shape, shardScratch))
      shards.push_back(std::move(*shard));
  }
  return shards;
}

}  // namespace molvar
