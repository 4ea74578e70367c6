// Checks that a set of faces, or a mesh, bounds a sound convex solid.
#pragma once

#include <string>
#include <vector>

#include "fracture/mesh.h"

namespace molvar::testing {

// The enclosed volume by the divergence theorem (positive when the faces point outward).
double volumeOf(const std::vector<FacePolygon>& polygons);
double meshVolume(const Mesh& mesh);
double areaOf(const FacePolygon& polygon);

// Empty when the mesh is a closed, outward-facing convex solid of positive volume with normals that
// match its winding, all to within `tolerance` metres; otherwise what is wrong with it. Corners meet
// when their positions are equal.
std::string meshSolidFault(const Mesh& mesh, double tolerance);

// Every distinct corner of the polygons, within kPointTolerance.
std::vector<Vec3> cornersOf(const std::vector<FacePolygon>& polygons);

}  // namespace molvar::testing
