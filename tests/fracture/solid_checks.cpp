/*
 * Measures polygon lists and meshes, and names the first fault that keeps a mesh from being a
 * sound convex solid. Polygons are treated throughout as fans from their first corner.
 * meshSolidFault moves from index counts and groups to edges, volume and face planes, and returns
 * at the first failure, so later steps can rely on the earlier ones. An empty string means that no
 * fault was found.
 */
#include "solid_checks.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

#include <glm/geometric.hpp>

#include "fracture/shape_geometry.h"

namespace molvar::testing {
namespace {

Vec3 positionOf(const MeshVertex& v) { return {v.position[0], v.position[1], v.position[2]}; }

}  // namespace

// Adds signed tetrahedra between the origin and each fan triangle, each triple product being six
// times a volume. On a closed surface the parts outside cancel, so the origin may lie anywhere;
// inward winding gives a negative result.
double volumeOf(const std::vector<FacePolygon>& polygons) {
  double sixfold = 0;
  for (const FacePolygon& polygon : polygons) {
    // Written as k + 1 < size because size - 1 would wrap round for an empty polygon. Fewer than
    // three points add nothing.
    for (std::size_t k = 1; k + 1 < polygon.points.size(); ++k) {
      sixfold += glm::dot(polygon.points[0], glm::cross(polygon.points[k], polygon.points[k + 1]));
    }
  }
  return sixfold / 6;
}

double areaOf(const FacePolygon& polygon) {
  Vec3 sum{0, 0, 0};
  for (std::size_t k = 1; k + 1 < polygon.points.size(); ++k) {
    // Summing vectors before taking the length lets fan triangles that fold back subtract. A unit
    // square gives (0, 0, 1) twice, so 2 / 2 = 1.
    sum += glm::cross(polygon.points[k] - polygon.points[0], polygon.points[k + 1] - polygon.points[0]);
  }
  return glm::length(sum) / 2;
}

double meshVolume(const Mesh& mesh) {
  double sixfold = 0;
  for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    sixfold += glm::dot(positionOf(mesh.vertices[mesh.indices[i]]),
                        glm::cross(positionOf(mesh.vertices[mesh.indices[i + 1]]),
                                   positionOf(mesh.vertices[mesh.indices[i + 2]])));
  }
  return sixfold / 6;
}

std::string meshSolidFault(const Mesh& mesh, double tolerance) {
  std::ostringstream fault;
  if (mesh.indices.size() % 3 != 0 || mesh.indices.size() < 12) return "fewer than four triangles";
  const std::size_t groupTotal = mesh.groups[0].count + mesh.groups[1].count;
  if (mesh.groups[0].start != 0 || mesh.groups[1].start != mesh.groups[0].count ||
      groupTotal != mesh.indices.size()) {
    return "groups do not cover the indices in order";
  }
  // Corners of different faces are stored apart; identify them by exact position.
  std::map<std::array<float, 3>, int> cornerIds;
  // Maps each vertex to its corner's id. emplace keeps the id already stored for a position, so
  // copies share it, while positions differing in the last bit stay apart and leave an edge open.
  std::vector<int> idOf;
  for (const MeshVertex& v : mesh.vertices)
    idOf.push_back(cornerIds.emplace(v.position, cornerIds.size()).first->second);
  std::map<std::pair<int, int>, int> directedEdges;
  for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
    for (int k = 0; k < 3; ++k) {
      const int from = idOf[mesh.indices[i + k]], to = idOf[mesh.indices[i + (k + 1) % 3]];
      if (from == to) return "a triangle repeats a corner";
      ++directedEdges[{from, to}];
    }
  }
  for (const auto& [edge, count] : directedEdges) {
    const auto back = directedEdges.find({edge.second, edge.first});
    if (count != 1 || back == directedEdges.end() || back->second != 1) {
      fault << "edge " << edge.first << "-" << edge.second << " is used " << count << " times, back "
            << (back == directedEdges.end() ? 0 : back->second);
      return fault.str();
    }
  }
  // Negating the comparison also catches a NaN volume, which `<= 0` would let through.
  if (!(meshVolume(mesh) > 0)) return "volume is not positive";
  // Each polygon is a fan from its first corner: gather the triangles by that corner.
  std::map<std::uint32_t, std::vector<std::size_t>> polygons;
  // Works only if polygons share no vertices and every triangle starts at its fan's base: 0, 1, 2,
  // 3, 4, 5, 3, 5, 6 gives bases 0 and 3.
  for (std::size_t i = 0; i < mesh.indices.size(); i += 3) polygons[mesh.indices[i]].push_back(i);
  for (const auto& [base, triangles] : polygons) {
    const MeshVertex& corner = mesh.vertices[base];
    const Vec3 a = positionOf(corner);
    const Vec3 stored{corner.normal[0], corner.normal[1], corner.normal[2]};
    if (std::abs(glm::length(stored) - 1) > 1e-5) return "a normal is not of unit length";
    Vec3 area{0, 0, 0};
    double reach = 0;
    for (std::size_t i : triangles) {
      const Vec3 b = positionOf(mesh.vertices[mesh.indices[i + 1]]);
      const Vec3 c = positionOf(mesh.vertices[mesh.indices[i + 2]]);
      area += glm::cross(b - a, c - a);
      reach = std::max({reach, glm::length(b - a), glm::length(c - a)});
    }
    // A face narrower than the tolerance is a seam between faces that meet within it; it has no
    // plane of its own to check against.
    if (glm::length(area) <= tolerance * reach) continue;
    // A cosine of 0.99 allows about 8 degrees between the computed and the stored normal.
    if (glm::dot(glm::normalize(area), stored) < 0.99) {
      fault << "the polygon at corner " << base << " winds against its normal";
      return fault.str();
    }
    for (std::size_t i : triangles) {
      const Vec3 b = positionOf(mesh.vertices[mesh.indices[i + 1]]);
      const Vec3 c = positionOf(mesh.vertices[mesh.indices[i + 2]]);
      const double longest = std::max({glm::length(b - a), glm::length(c - b), glm::length(a - c)});
      // The cross product's length is the longest side times the height over it, so this limit
      // lets a sliver fold back by a height of up to the tolerance.
      if (glm::dot(glm::cross(b - a, c - a), stored) < -tolerance * longest) {
        fault << "triangle " << i / 3 << " folds against its polygon";
        return fault.str();
      }
    }
    // Testing every vertex against every face plane is what proves the solid convex.
    for (const MeshVertex& v : mesh.vertices) {
      const double above = glm::dot(stored, positionOf(v) - a);
      if (above > tolerance) {
        fault << "a corner lies " << above << " above the polygon at corner " << base;
        return fault.str();
      }
    }
  }
  return {};
}

// Corners shared by several faces come out once, in order of first appearance; those within
// addUniquePoint's tolerance merge into the earlier one.
std::vector<Vec3> cornersOf(const std::vector<FacePolygon>& polygons) {
  std::vector<Vec3> corners;
  for (const FacePolygon& polygon : polygons) {
    for (const Vec3& p : polygon.points) addUniquePoint(corners, p);
  }
  return corners;
}

}  // namespace molvar::testing
