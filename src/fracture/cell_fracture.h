// Cutting a piece into its seeded convex cells.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "fracture/mesh.h"
#include "scene/types.h"

namespace molvar {

// A shard thinner than this along any axis is not kept: a stored fragment's size may not be smaller.
inline constexpr double kMinShardExtent = 0.015;
// Collider corners are pulled in towards the shard's centre so that neighbouring shards start apart.
inline constexpr double kColliderShrink = 0.965;

// One convex cell of a fractured piece, in the source piece's local frame.
struct Shard {
  Vec3 center;                           // mean of the cell's distinct corners
  Vec3 size;                             // extent along x, y and z; the fragment piece's size
  std::shared_ptr<const Mesh> geometry;  // centred on `center`; group 1 holds the cut faces
  std::vector<float> vertices;  // collider corners relative to `center`, pulled in to 96.5 %, xyz each
};

// How a material breaks: its number of seed points, and the weights of the distance that assigns a
// point to its nearest seed (a weight below 1 stretches the cells along that axis).
struct FracturePattern {
  std::size_t seedCount;
  Vec3 weights;
};
FracturePattern fracturePattern(Material material);

// The seed points of a cut, drawn from SeededRandom(seed) inside 71 % of the piece's box.
std::vector<Vec3> fractureSeedPoints(std::string_view seed, Vec3 size, Material material);

// The part of the polygon set with n · p ≤ d (within kPointTolerance), closed by an interior cap.
// A plane that leaves no corner beyond it changes nothing; one that leaves no corner strictly inside
// leaves nothing.
std::vector<FacePolygon> clipPolygons(const std::vector<FacePolygon>& polygons, const Vec3& normal,
                                      double offset);

// The cell of `body` around seeds[index]: the points nearer to it than to any other seed under the
// weighted distance. Every cell is returned, however thin; fractureShards drops the unusable ones.
std::vector<FacePolygon> fractureCell(const std::vector<FacePolygon>& body, std::span<const Vec3> seeds,
                                      std::size_t index, const Vec3& weights);

// The shards of a piece, at most one per seed point, in seed order. A cell with fewer than four
// distinct corners, no volume, or an extent below kMinShardExtent yields no shard. The same arguments
// always give the same shards.
std::vector<Shard> fractureShards(std::string_view seed, Shape shape, Vec3 size, Material material);

// The cell a fragment's index names in its source's cut (the cut's shards, or anything kept per shard);
// nothing for an index outside the cut, a negative one included, so that a bad index never borrows
// another shard's geometry.
template <class Cell>
const Cell* cutCell(const std::vector<Cell>& cut, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= cut.size()) return nullptr;
  return &cut[static_cast<std::size_t>(index)];
}

}  // namespace molvar
