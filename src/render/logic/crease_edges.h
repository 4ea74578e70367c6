// Outline edges of a triangle mesh: where its two faces fold by more than a crease angle, and where a
// triangle has no neighbour across an edge.
//
// Molvar's meshes are flat-shaded, so every face keeps its own copy of its corners; corners are merged by
// position before neighbours are found. The result depends on the geometry alone, so callers build it
// once per shared geometry and keep it (CreaseEdgeCache).
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "fracture/mesh.h"

namespace molvar {

// Faces of a selected piece that fold by more than this are outlined.
inline constexpr double kOutlineCreaseDegrees = 22;
// Corners closer than this (metres) are one corner.
inline constexpr double kCornerMergeTolerance = 1e-4;

// Segment endpoints for line drawing: six floats per segment (x, y, z of both ends), in the mesh's
// frame, in the order the mesh first uses each edge.
std::vector<float> creaseEdges(const Mesh& mesh, double creaseDegrees = kOutlineCreaseDegrees,
                               double mergeTolerance = kCornerMergeTolerance);

// Outline segments per geometry, held only while the geometry lives: an entry whose mesh has gone is
// rebuilt if its address is reused, and dropped on the next miss.
class CreaseEdgeCache {
 public:
  using Segments = std::shared_ptr<const std::vector<float>>;

  Segments get(const std::shared_ptr<const Mesh>& mesh);
  std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    std::weak_ptr<const Mesh> mesh;
    Segments segments;
  };
  void dropExpired();

  std::unordered_map<const Mesh*, Entry> entries_;
};

}  // namespace molvar
