// The convex hull of a point set, as outward triangles over the input points.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "scene/types.h"

namespace molvar {

// Indices into the input points, counter-clockwise seen from outside (the right-hand normal points
// outward).
using HullTriangle = std::array<std::uint32_t, 3>;

// The hull's surface as triangles whose corners are hull points. Points inside the hull or on its faces
// (within a tolerance relative to the set's scale) are not used. Fewer than four points, or points that
// all lie in one plane or on one line, give no triangles. The result is a closed surface: every edge
// is shared by exactly two triangles. No point stands above a triangle's plane by more than 1e-9 of
// the coordinates' scale (the sum of the largest absolute coordinates), or, for points scattered
// about a plane by about that much, by more than 1e-5 of it.
std::vector<HullTriangle> convexHullTriangles(const std::vector<Vec3>& points);

}  // namespace molvar
