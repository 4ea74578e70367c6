// Looks at what the physics made, in the scene's own types, for the checks (the tests, the benchmarks)
// that must see what the engine will do without naming any of the engine's types; and the few ways such
// a check stages a scene beyond what the tools do (keeping bodies awake, putting them to sleep, a shove
// that ignores the tools' rules). The program itself uses none of them.
#pragma once

#include <cstddef>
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

// How the engine made a piece's own body: how it moves, its material's coefficients and damping, and
// whether it is swept against tunnelling.
struct BodyTraits {
  bool fixed = false;      // never moves
  bool kinematic = false;  // moved only by whoever drives it
  double friction = 0;
  double restitution = 0;
  double linearDamping = 0;
  double angularDamping = 0;
  bool swept = false;  // continuous collision is on
};
std::optional<BodyTraits> bodyTraits(const PhysicsWorld& world, const std::string& id);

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

// How upright each live piece stands, in insertion order: the upward component of its up axis (its own y
// axis) on the body that carries it, 1 standing, 0 on its side.
std::vector<double> uprightness(const PhysicsWorld& world);

// The live pieces whose body (a bonded group's, for a piece in one) is awake.
std::size_t awakeCount(const PhysicsWorld& world);

// No live piece falls asleep from now on, so a step costs what it costs with every body in play.
void keepAwake(PhysicsWorld& world);

// Every live piece's own body put to sleep at rest; returns how many of them were awake.
std::size_t putToSleep(PhysicsWorld& world);

// Gives a dynamic piece's own body `speed` m/s more along `direction` (normalised here), applied at
// `offset` from its centre of mass, and wakes it: none of the impulse tool's limits or reshaping.
void shove(PhysicsWorld& world, const std::string& id, const Vec3& direction, double speed,
           const Vec3& offset);

}  // namespace molvar
