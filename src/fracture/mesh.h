// Planar faces of convex bodies and the two-group triangle meshes built from them.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "scene/types.h"

namespace molvar {

// Points closer than this (metres) count as one.
inline constexpr double kPointTolerance = 0.00001;

// One planar convex polygon of a body's surface, counter-clockwise seen from outside.
struct FacePolygon {
  std::vector<Vec3> points;
  bool interior = false;  // true for a face made by a fracture cut
};

struct MeshVertex {
  std::array<float, 3> position;
  std::array<float, 3> normal;
  // The primary texture coordinates. Maps that read a second set (ambient occlusion) read these same
  // values, so the second set is not stored twice.
  std::array<float, 2> uv;
};

// A range of `Mesh::indices`, three per triangle.
struct DrawGroup {
  std::uint32_t start = 0;
  std::uint32_t count = 0;
};

// Flat-shaded triangles. Each polygon's corners are stored once with the polygon's normal, and its fan of
// triangles indexes them, so no vertex is shared between two faces.
// Group 0 is drawn with the piece's outer material, group 1 with the interior material of cut faces.
struct Mesh {
  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> indices;
  std::array<DrawGroup, 2> groups{};
};

}  // namespace molvar
