// Whether a body stands on a set of its contact points: its centre of mass lies over their polygon.
#pragma once

#include <vector>

#include <btBulletDynamicsCommon.h>

namespace molvar {

// True when `centre`, seen along gravity (the world's gravity is always vertical), lies at least `inset`
// inside the convex polygon of `points`; a point or a line of points holds nothing. The points are sorted
// in place, and `scratch` is working room kept by the caller between calls: the test runs for many bodies
// every step and allocates nothing once their vectors have grown.
bool centreOverPoints(const btVector3& centre, std::vector<btVector3>& points, btScalar inset,
                      std::vector<btVector3>& scratch);

}  // namespace molvar
