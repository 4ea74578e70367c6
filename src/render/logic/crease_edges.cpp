/*
 * Finds the edges of a triangle mesh to draw as lines: borders, sharp folds and edges shared by
 * more than two faces. creaseEdges first merges vertices within a tolerance, because vertices
 * duplicated at one place would otherwise make neighbouring faces look unconnected, then counts
 * faces and compares normals per merged edge. CreaseEdgeCache keeps the result per mesh object, so
 * repeated requests for a living mesh skip the work.
 */
#include "render/logic/crease_edges.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "scene/types.h"

namespace molvar {
namespace {

// A triangle whose doubled area is below this (square metres) has no trustworthy normal.
constexpr double kDegenerateArea = 1e-14;

Vec3 toVec3(const std::array<float, 3>& p) { return Vec3(p[0], p[1], p[2]); }

// Gives every vertex the index of the first corner within the tolerance. Corners are bucketed in a grid
// of tolerance-sized cells, so a match is always in the same or a neighbouring cell.
class CornerMerger {
 public:
  explicit CornerMerger(double tolerance) : tolerance_(tolerance > 0 ? tolerance : kPointTolerance) {}

  // Takes the first match found, not the nearest, and a stored corner never moves. With tolerance
  // 1 and points at 0, 0.8 and 1.6 on a line, 0.8 joins 0 while 1.6 becomes a new corner, so the
  // result depends on the vertex order.
  std::uint32_t corner(const Vec3& p) {
    const Cell home = cellOf(p);
    for (std::int64_t dx = -1; dx <= 1; ++dx) {
      for (std::int64_t dy = -1; dy <= 1; ++dy) {
        for (std::int64_t dz = -1; dz <= 1; ++dz) {
          if (auto found = findIn({home[0] + dx, home[1] + dy, home[2] + dz}, p)) return *found;
        }
      }
    }
    const auto index = static_cast<std::uint32_t>(corners_.size());
    corners_.push_back(p);
    cells_[home].push_back(index);
    return index;
  }

  const Vec3& position(std::uint32_t index) const { return corners_[index]; }

 private:
  using Cell = std::array<std::int64_t, 3>;
  struct CellHash {
    std::size_t operator()(const Cell& c) const {
      std::uint64_t h = 1469598103934665603ull;
      for (std::int64_t v : c) h = (h ^ static_cast<std::uint64_t>(v)) * 1099511628211ull;
      return static_cast<std::size_t>(h);
    }
  };

  Cell cellOf(const Vec3& p) const {
    // Unlike a plain cast, floor keeps the cells equally wide across zero: -0.4 of a cell falls in
    // cell -1, not in 0.
    return {static_cast<std::int64_t>(std::floor(p.x / tolerance_)),
            static_cast<std::int64_t>(std::floor(p.y / tolerance_)),
            static_cast<std::int64_t>(std::floor(p.z / tolerance_))};
  }

  std::optional<std::uint32_t> findIn(const Cell& cell, const Vec3& p) const {
    const auto it = cells_.find(cell);
    if (it == cells_.end()) return std::nullopt;
    for (std::uint32_t index : it->second) {
      if (glm::distance(corners_[index], p) <= tolerance_) return index;
    }
    return std::nullopt;
  }

  double tolerance_;
  std::vector<Vec3> corners_;
  std::unordered_map<Cell, std::vector<std::uint32_t>, CellHash> cells_;
};

struct EdgeUse {
  std::uint32_t from;
  std::uint32_t to;
  Vec3 firstNormal;
  int faces = 0;
  bool folded = false;
};

// Gives one key for both directions, as consistently wound neighbours run along their shared edge
// in opposite ways: 3 to 7 and 7 to 3 both give 7 * 2^32 + 3.
std::uint64_t edgeKey(std::uint32_t a, std::uint32_t b) {
  const std::uint64_t low = std::min(a, b);
  const std::uint64_t high = std::max(a, b);
  return (high << 32) | low;
}

}  // namespace

std::vector<float> creaseEdges(const Mesh& mesh, double creaseDegrees, double mergeTolerance) {
  // A larger angle has a smaller cosine: with 30 degrees the limit is 0.866, and a cube's edge,
  // whose normals have a dot product of 0, counts as folded.
  const double foldCosine = std::cos(glm::radians(creaseDegrees));
  CornerMerger merger(mergeTolerance);
  std::vector<std::uint32_t> cornerOf;
  cornerOf.reserve(mesh.vertices.size());
  for (const MeshVertex& vertex : mesh.vertices) cornerOf.push_back(merger.corner(toVec3(vertex.position)));

  std::vector<EdgeUse> edges;
  std::unordered_map<std::uint64_t, std::size_t> edgeIndex;
  edges.reserve(mesh.indices.size());
  edgeIndex.reserve(mesh.indices.size());

  for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    std::array<std::uint32_t, 3> c{};
    bool valid = true;
    for (std::size_t k = 0; k < 3; ++k) {
      const std::uint32_t vertex = mesh.indices[i + k];
      if (vertex >= cornerOf.size())
        valid = false;
      else
        c[k] = cornerOf[vertex];
    }
    if (!valid || c[0] == c[1] || c[1] == c[2] || c[0] == c[2]) continue;
    const Vec3 area = glm::cross(merger.position(c[1]) - merger.position(c[0]),
                                 merger.position(c[2]) - merger.position(c[0]));
    const double length = glm::length(area);
    // Written as a negated test so that a NaN length is skipped too.
    if (!(length > kDegenerateArea)) continue;
    const Vec3 normal = area / length;

    for (std::size_t k = 0; k < 3; ++k) {
      const std::uint32_t a = c[k];
      const std::uint32_t b = c[(k + 1) % 3];
      // edges.size() is the slot that the push_back below fills, so the two must stay together.
      const auto [it, isNew] = edgeIndex.try_emplace(edgeKey(a, b), edges.size());
      if (isNew) {
        edges.push_back({a, b, normal, 1, false});
        continue;
      }
      EdgeUse& edge = edges[it->second];
      ++edge.faces;
      // A third face on one edge leaves no single fold to measure; such an edge is always drawn.
      edge.folded = edge.faces > 2 || glm::dot(edge.firstNormal, normal) < foldCosine;
    }
  }

  std::vector<float> segments;
  for (const EdgeUse& edge : edges) {
    // A single face means a border, which is drawn whatever its angle.
    if (edge.faces != 1 && !edge.folded) continue;
    for (std::uint32_t end : {edge.from, edge.to}) {
      const Vec3& p = merger.position(end);
      segments.insert(segments.end(),
                      {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)});
    }
  }
  return segments;
}

CreaseEdgeCache::Segments CreaseEdgeCache::get(const std::shared_ptr<const Mesh>& mesh) {
  if (!mesh) return std::make_shared<const std::vector<float>>();
  const auto it = entries_.find(mesh.get());
  // A new mesh can get the address of a freed one, so the key alone proves nothing; the stored
  // reference must still lock to this very mesh.
  if (it != entries_.end() && it->second.mesh.lock() == mesh) return it->second.segments;
  // Entries of freed meshes are cleared on a miss only, so the map does not keep growing and hits
  // stay cheap.
  dropExpired();
  auto segments = std::make_shared<const std::vector<float>>(creaseEdges(*mesh));
  entries_[mesh.get()] = Entry{mesh, segments};
  return segments;
}

void CreaseEdgeCache::dropExpired() {
  std::erase_if(entries_, [](const auto& entry) { return entry.second.mesh.expired(); });
}

}  // namespace molvar
