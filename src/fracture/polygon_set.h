// The faces of a convex body kept in two flat arrays, so that cutting a cell many times over reuses
// the same storage instead of allocating one list per polygon. Used by the fracture and mesh code.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "fracture/mesh.h"

namespace molvar {

struct PolygonSet {
  struct Face {
    std::uint32_t start = 0;  // into `points`
    std::uint32_t count = 0;
    bool interior = false;
  };

  std::vector<Vec3> points;
  std::vector<Face> faces;

  std::span<const Vec3> pointsOf(const Face& face) const { return {points.data() + face.start, face.count}; }
  void clear() {
    points.clear();
    faces.clear();
  }
  void add(std::span<const Vec3> corners, bool interior);
};

PolygonSet toPolygonSet(const std::vector<FacePolygon>& polygons);
std::vector<FacePolygon> toFacePolygons(const PolygonSet& set);

// Storage that clipping reuses between calls.
struct ClipScratch {
  // Set when a cut met a corner within kPointTolerance of its plane or merged two distinct points:
  // only then can the result stray from convex by about that tolerance.
  bool tolerated = false;
  std::vector<double> distances;
  std::vector<Vec3> cap;
  std::vector<std::pair<double, std::uint32_t>> capOrder;
};

// `clipPolygons` over flat storage: writes into `out` (emptied first) the part of `in` with
// normal · p ≤ offset, closed by an interior cap. Returns false, leaving `out` alone, when the plane
// leaves `in` as it is.
bool clipPolygonSet(const PolygonSet& in, const Vec3& normal, double offset, PolygonSet& out,
                    ClipScratch& scratch);

// The hull faces of a shape's outline at a size, kept in the shape geometry cache beside its mesh.
std::shared_ptr<const PolygonSet> shapeBody(Shape shape, Vec3 size);

// `buildPolygonMesh` over flat storage.
Mesh buildMesh(const PolygonSet& polygons, const Vec3& center, const Vec3& sourceSize, Shape shape);

}  // namespace molvar
