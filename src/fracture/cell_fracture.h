// Cutting a piece into its seeded convex cells.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "fracture/mesh.h"
#include "scene/types.h"

namespace molvar {

// One convex cell of a fractured piece, in the source piece's local frame.
struct Shard {
  Vec3 center;  // mean of the cell's distinct corners
  Vec3 size;    // extent along x, y and z; the fragment piece's size
  std::shared_ptr<const Mesh> geometry;  // centred on `center`; group 1 holds the cut faces
  std::vector<float> vertices;  // collider corners relative to `center`, pulled in to 96.5 %, xyz each
};

// The part of the polygon set with n · p ≤ d (within kPointTolerance), closed by an interior cap.
std::vector<FacePolygon> clipPolygons(const std::vector<FacePolygon>& polygons, const Vec3& normal, double offset);

// The shards of a piece, at most one per seed point, in seed order. The same arguments always give the
// same shards.
std::vector<Shard> fractureShards(std::string_view seed, Shape shape, Vec3 size, Material material);

}  // namespace molvar
