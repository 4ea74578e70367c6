#include "fracture/shape_geometry.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <map>
#include <mutex>
#include <numbers>

#include <glm/geometric.hpp>

#include "base/seeded_random.h"
#include "fracture/convex_hull.h"
#include "fracture/polygon_set.h"

namespace molvar {
namespace {

// The chamfer on every edge of a box, as a share of its smallest extent.
constexpr double kBevelShare = 0.052;
// Each ring of a lathe outline is turned by this many radians per unit of height factor, so that the
// rings do not line up into vertical seams.
constexpr double kRingTwist = 0.12;
// A rock's ring points sit between 79 % and 100 % of the ring's radius.
constexpr double kRockJitterBase = 0.79;
constexpr double kRockJitterSpan = 0.21;

struct Ring {
  double height;  // -1 bottom to 1 top
  double radius;  // share of the half extents
};

constexpr std::array<Ring, 2> kCylinderRings{{{-1, 1}, {1, 1}}};
// Round shapes close at the poles with small rings, not single points.
constexpr std::array<Ring, 5> kRoundRings{{{-1, 0.03}, {-0.67, 0.75}, {0, 1}, {0.68, 0.73}, {1, 0.03}}};

int ringPointCount(Shape shape) {
  switch (shape) {
    case Shape::module: return 6;
    case Shape::rock: return 9;
    default: return 14;
  }
}

std::vector<Vec3> latheOutline(Shape shape, const Vec3& size) {
  const std::span<const Ring> rings =
      shape == Shape::cylinder ? std::span<const Ring>(kCylinderRings) : std::span<const Ring>(kRoundRings);
  const int count = ringPointCount(shape);
  SeededRandom random(keyOf(shape));
  std::vector<Vec3> points;
  points.reserve(rings.size() * count);
  for (const Ring& ring : rings) {
    for (int k = 0; k < count; ++k) {
      const double angle = k * 2 * std::numbers::pi / count + ring.height * kRingTwist;
      const double jitter = shape == Shape::rock ? kRockJitterBase + kRockJitterSpan * random.next() : 1.0;
      points.push_back({std::cos(angle) * ring.radius * size.x / 2 * jitter, ring.height * size.y / 2,
                        std::sin(angle) * ring.radius * size.z / 2 * jitter});
    }
  }
  return points;
}

std::vector<Vec3> rampOutline(const Vec3& size) {
  const Vec3 h = size / 2.0;
  return {{-h.x, -h.y, -h.z}, {-h.x, -h.y, h.z}, {h.x, -h.y, -h.z},
          {h.x, -h.y, h.z},   {h.x, h.y, -h.z},  {h.x, h.y, h.z}};
}

std::vector<Vec3> bevelledBoxOutline(const Vec3& size) {
  const double bevel = kBevelShare * std::min({size.x, size.y, size.z});
  const Vec3 h = size / 2.0;
  std::vector<Vec3> points;
  points.reserve(24);
  for (double sx : {-1.0, 1.0}) {
    for (double sy : {-1.0, 1.0}) {
      for (double sz : {-1.0, 1.0}) {
        points.push_back({sx * h.x, sy * (h.y - bevel), sz * (h.z - bevel)});
        points.push_back({sx * (h.x - bevel), sy * h.y, sz * (h.z - bevel)});
        points.push_back({sx * (h.x - bevel), sy * (h.y - bevel), sz * h.z});
      }
    }
  }
  return points;
}

// A polygon thinner than this share of its own extent has no trustworthy normal and adds no surface.
constexpr double kDegenerateAreaRatio = 1e-12;
// Below this share of the polygon's area, its first three corners are (nearly) in line.
constexpr double kCollinearRatio = 1e-9;

// Texture units per metre of the planar projection; each projection axis has offsets of its own.
constexpr double kTexelsPerMetre = 0.46;

// The face direction decides the projection: a brick's outer faces map the texture once per face
// (box projection), every other face at a fixed density. Comparisons are strict, so a tie falls to the
// later branch.
std::array<float, 2> textureCoordinates(const Vec3& p, const Vec3& direction, const Vec3& sourceSize,
                                        bool boxProjection) {
  const double ax = std::abs(direction.x), ay = std::abs(direction.y), az = std::abs(direction.z);
  double u = 0, v = 0;
  if (boxProjection) {
    u = (ax > az && ax > ay) ? p.z / sourceSize.z + 0.5 : p.x / sourceSize.x + 0.5;
    v = (ay > ax && ay > az) ? p.z / sourceSize.z + 0.5 : p.y / sourceSize.y + 0.5;
  } else if (ax > ay && ax > az) {
    u = kTexelsPerMetre * p.z + 0.24, v = kTexelsPerMetre * p.y + 0.46;
  } else if (ay > az) {
    u = kTexelsPerMetre * p.x + 0.19, v = kTexelsPerMetre * p.z + 0.41;
  } else {
    u = kTexelsPerMetre * p.x + 0.09, v = kTexelsPerMetre * p.y + 0.28;
  }
  return {static_cast<float>(u), static_cast<float>(v)};
}

std::array<float, 3> toFloats(const Vec3& v) {
  return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
}

void appendPolygon(Mesh& mesh, std::span<const Vec3> corners, bool interior, const Vec3& center,
                   const Vec3& sourceSize, Shape shape) {
  if (corners.size() < 3) return;
  const Vec3& p0 = corners[0];
  Vec3 areaNormal{0, 0, 0};
  double reach = 0;
  for (std::size_t k = 1; k + 1 < corners.size(); ++k) {
    areaNormal += glm::cross(corners[k] - p0, corners[k + 1] - p0);
  }
  for (const Vec3& p : corners) reach = std::max(reach, glm::dot(p - p0, p - p0));
  const double area = glm::length(areaNormal);
  if (!(area > kDegenerateAreaRatio * reach)) return;
  const Vec3 normal = areaNormal / area;

  // The projection follows the first three corners' direction; only when those are in line does the
  // whole polygon's normal decide.
  Vec3 direction = glm::cross(corners[1] - p0, corners[2] - p0);
  if (!(glm::length(direction) > kCollinearRatio * area)) direction = areaNormal;

  const bool boxProjection = shape == Shape::brick && !interior;
  const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
  const std::array<float, 3> storedNormal = toFloats(normal);
  for (const Vec3& p : corners) {
    mesh.vertices.push_back(
        {toFloats(p - center), storedNormal, textureCoordinates(p, direction, sourceSize, boxProjection)});
  }
  for (std::uint32_t k = 1; k + 1 < corners.size(); ++k) {
    mesh.indices.insert(mesh.indices.end(), {base, base + k, base + k + 1});
  }
}

struct CacheKey {
  Shape shape;
  std::array<std::uint64_t, 3> size;
  auto operator<=>(const CacheKey&) const = default;
};

// Sizes meet one entry only when exactly equal; the bit patterns compare that totally (adding zero
// turns -0 into +0 first).
CacheKey cacheKey(Shape shape, const Vec3& size) {
  return {shape,
          {std::bit_cast<std::uint64_t>(size.x + 0.0), std::bit_cast<std::uint64_t>(size.y + 0.0),
           std::bit_cast<std::uint64_t>(size.z + 0.0)}};
}

// One entry per shape and size: the outline's hull faces, which cutting starts from, and the mesh,
// built when first asked for.
struct ShapeEntry {
  std::shared_ptr<const PolygonSet> body;
  std::shared_ptr<const Mesh> mesh;
};

struct ShapeCache {
  std::mutex mutex;
  std::map<CacheKey, ShapeEntry> entries;
};

ShapeEntry& entryFor(ShapeCache& cache, Shape shape, const Vec3& size) {
  ShapeEntry& entry = cache.entries[cacheKey(shape, size)];
  if (!entry.body)
    entry.body = std::make_shared<const PolygonSet>(toPolygonSet(hullPolygons(shapeOutline(shape, size))));
  return entry;
}

ShapeCache& shapeCache() {
  static ShapeCache cache;
  return cache;
}

}  // namespace

void PolygonSet::add(std::span<const Vec3> corners, bool interior) {
  faces.push_back(
      {static_cast<std::uint32_t>(points.size()), static_cast<std::uint32_t>(corners.size()), interior});
  points.insert(points.end(), corners.begin(), corners.end());
}

PolygonSet toPolygonSet(const std::vector<FacePolygon>& polygons) {
  PolygonSet set;
  set.faces.reserve(polygons.size());
  for (const FacePolygon& polygon : polygons) set.add(polygon.points, polygon.interior);
  return set;
}

std::vector<FacePolygon> toFacePolygons(const PolygonSet& set) {
  std::vector<FacePolygon> polygons;
  polygons.reserve(set.faces.size());
  for (const PolygonSet::Face& face : set.faces) {
    const auto corners = set.pointsOf(face);
    polygons.push_back({{corners.begin(), corners.end()}, face.interior});
  }
  return polygons;
}

std::vector<Vec3> shapeOutline(Shape shape, Vec3 size) {
  switch (shape) {
    case Shape::ramp: return rampOutline(size);
    case Shape::cylinder:
    case Shape::sphere:
    case Shape::rock:
    case Shape::module: return latheOutline(shape, size);
    default: return bevelledBoxOutline(size);
  }
}

void addUniquePoint(std::vector<Vec3>& points, const Vec3& point) {
  constexpr double kToleranceSquared = kPointTolerance * kPointTolerance;
  for (const Vec3& p : points) {
    const Vec3 d = p - point;
    if (glm::dot(d, d) < kToleranceSquared) return;
  }
  points.push_back(point);
}

std::vector<FacePolygon> hullPolygons(const std::vector<Vec3>& points) {
  std::vector<FacePolygon> polygons;
  for (const HullTriangle& t : convexHullTriangles(points)) {
    polygons.push_back({{points[t[0]], points[t[1]], points[t[2]]}, false});
  }
  return polygons;
}

Mesh buildMesh(const PolygonSet& polygons, const Vec3& center, const Vec3& sourceSize, Shape shape) {
  Mesh mesh;
  mesh.vertices.reserve(polygons.points.size());
  mesh.indices.reserve(3 * polygons.points.size());
  for (const bool interior : {false, true}) {
    DrawGroup& group = mesh.groups[interior ? 1 : 0];
    group.start = static_cast<std::uint32_t>(mesh.indices.size());
    for (const PolygonSet::Face& face : polygons.faces) {
      if (face.interior == interior)
        appendPolygon(mesh, polygons.pointsOf(face), interior, center, sourceSize, shape);
    }
    group.count = static_cast<std::uint32_t>(mesh.indices.size()) - group.start;
  }
  return mesh;
}

Mesh buildPolygonMesh(const std::vector<FacePolygon>& polygons, const Vec3& center, const Vec3& sourceSize,
                      Shape shape) {
  return buildMesh(toPolygonSet(polygons), center, sourceSize, shape);
}

std::shared_ptr<const Mesh> shapeGeometry(Shape shape, Vec3 size) {
  ShapeCache& cache = shapeCache();
  const std::lock_guard lock(cache.mutex);
  ShapeEntry& entry = entryFor(cache, shape, size);
  if (!entry.mesh) entry.mesh = std::make_shared<const Mesh>(buildMesh(*entry.body, {0, 0, 0}, size, shape));
  return entry.mesh;
}

std::shared_ptr<const PolygonSet> shapeBody(Shape shape, Vec3 size) {
  ShapeCache& cache = shapeCache();
  const std::lock_guard lock(cache.mutex);
  return entryFor(cache, shape, size).body;
}

void clearShapeGeometry() {
  ShapeCache& cache = shapeCache();
  const std::lock_guard lock(cache.mutex);
  cache.entries.clear();
}

}  // namespace molvar
