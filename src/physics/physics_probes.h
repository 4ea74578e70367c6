// Read-only looks at what the physics made, in the scene's own types: for the checks (the tests, the
// benchmarks) that must see what the engine will do without naming any of the engine's types.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "physics/collider.h"
#include "physics/physics_world.h"

namespace molvar {

struct ContactCoefficients {
  double friction = 0;
  double restitution = 0;
};

// The friction and restitution the engine gives a contact between the piece and the ground; nothing for
// an id without a body.
std::optional<ContactCoefficients> groundContact(const PhysicsWorld& world, const std::string& id);

// Whether the piece collides on a hull of corners (as a shard does) rather than a box, ball or cylinder.
bool collidesAsHull(const PhysicsWorld& world, const std::string& id);

// How far the collision shape made from `collider` reaches from the body's origin, margin included,
// along each of the unit `directions`.
std::vector<double> shapeReach(const ColliderShape& collider, std::span<const Vec3> directions);

// The same for the hull of `points` shrunk by `margin` the engine's own exact and slow way (no face moved
// in by more than `clamp` of the hull's smallest extent), then rounded by the margin it could take: the
// reference that the quick shrink of makeCollisionShape is measured against.
std::vector<double> exactlyShrunkHullReach(const std::vector<Vec3>& points, double margin, double clamp,
                                           std::span<const Vec3> directions);

}  // namespace molvar
