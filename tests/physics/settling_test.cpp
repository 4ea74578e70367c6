/*
 * Runs whole scenarios through the physics world to check that they start without overlaps, stay
 * still when left alone and, for the dominoes, fall when pushed. The resting test goes through
 * settle, which steps a fresh world and gathers the worst drift, speed and penetration, with the
 * names of the offending pieces for the failure message. Scenes are loaded by replaceWorld, which
 * leaves the world paused, but step moves it all the same.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "physics/physics_world.h"
#include "physics/world_core.h"
#include "physics_fixtures.h"
#include "scene/builders/scenarios.h"

namespace molvar {
namespace {

constexpr int kStepsPerSecond = 60;
constexpr double kMostDrift = 0.01;        // metres a settled piece may move
constexpr double kRestingSpeed = 0.01;     // m/s below which an awake piece counts as still
constexpr double kMostPenetration = 0.01;  // metres a piece may sink into the ground or another

// The deepest penetration between any two colliders, from Bullet's contact manifolds, and of any piece
// below the ground's top face.
double deepestPenetration(PhysicsWorld& world) {
  double deepest = 0;
  btDispatcher& dispatcher = *world.core().world().dynamics().getDispatcher();
  for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
    const btPersistentManifold& manifold = *dispatcher.getManifoldByIndexInternal(i);
    for (int p = 0; p < manifold.getNumContacts(); ++p) {
      deepest = std::max(deepest, -static_cast<double>(manifold.getContactPoint(p).getDistance()));
    }
  }
  for (const BodyEntry& entry : world.core().entries()) {
    const btTransform& transform = entry.body->getWorldTransform();
    const auto& shape = static_cast<const btConvexShape&>(*entry.collider);
    // The world's down direction is turned into the body's own frame, since the transpose of a
    // rotation is its inverse; the support point found there is then carried back to world space.
    // An unrotated 0.9 m cube centred at y 0.44 has its lowest point at -0.01, a depth of 0.01.
    const btVector3 lowest =
        transform(shape.localGetSupportingVertex(transform.getBasis().transpose() * btVector3(0, -1, 0)));
    deepest = std::max(deepest, -static_cast<double>(lowest.y()));
  }
  return deepest;
}

struct Settling {
  double drift = 0;
  double fastest = 0;  // of the pieces still awake
  std::string fastestId;
  int awake = 0;
  double deepest = 0;
  std::string drifter;
};

// The first second is left for the pieces to settle and sets the reference positions; with 10
// seconds, the other 540 steps are measured. Penetration is checked after each of them, but drift
// and speed only at the end. Drift pairs entries with references by index, so it relies on their
// order and number staying the same.
Settling settle(Scenario scenario, int seconds) {
  const SceneDocument scene = makeScene(scenario, "Settling");
  PhysicsWorld world;
  world.replaceWorld(scene.pieces, scene.bonds, scene.gravity);
  testing::stepTimes(world, kStepsPerSecond);
  std::vector<Vec3> settled;
  for (const BodyEntry& entry : world.core().entries()) settled.push_back(entry.pose.pos);
  Settling result;
  for (int step = kStepsPerSecond; step < seconds * kStepsPerSecond; ++step) {
    world.step();
    result.deepest = std::max(result.deepest, deepestPenetration(world));
  }
  std::size_t i = 0;
  for (const BodyEntry& entry : world.core().entries()) {
    const Piece now = world.core().read(entry);
    const double drift = glm::length(now.position - settled[i++]);
    if (drift > result.drift) {
      result.drift = drift;
      result.drifter =
          now.name + " " + std::string(keyOf(now.shape)) + " y " + std::to_string(now.position.y);
    }
    if (now.sleeping.value_or(false)) continue;
    ++result.awake;
    const double speed = glm::length(now.linear);
    if (speed > result.fastest) {
      result.fastest = speed;
      result.fastestId = now.name + " " + std::string(keyOf(now.shape));
    }
  }
  return result;
}

TEST(PhysicsSettling, RestingScenariosStandStill) {
  for (Scenario scenario : {Scenario::intro, Scenario::domino, Scenario::wood, Scenario::glass}) {
    SCOPED_TRACE(keyOf(scenario));
    const Settling result = settle(scenario, 10);
    EXPECT_LE(result.drift, kMostDrift) << result.drifter;
    EXPECT_LE(result.fastest, kRestingSpeed) << result.fastestId << " of " << result.awake << " awake";
    EXPECT_LE(result.deepest, kMostPenetration);
  }
}

// The arc only works as a domino chain if each panel reaches and topples the next.
TEST(PhysicsSettling, PushingTheFirstDominoBringsTheWholeArcDown) {
  constexpr int kSeconds = 20;
  constexpr double kPushSpeed = 1.2;  // m/s, given at the panel's upper part
  constexpr btScalar kUprightCosine = 0.7071f;
  const SceneDocument scene = makeScene(Scenario::domino, "Domino");
  PhysicsWorld world;
  world.replaceWorld(scene.pieces, scene.bonds, scene.gravity);
  btRigidBody& first = *world.core().find(scene.pieces[0].id)->body;
  const Vec3 towards = scene.pieces[1].position - scene.pieces[0].position;
  const btVector3 direction =
      btVector3(static_cast<btScalar>(towards.x), 0, static_cast<btScalar>(towards.z)).normalized();
  // Dividing by the inverse mass multiplies by the mass, so the panel gains 1.2 m/s whatever it
  // weighs. Acting 0.4 m above the centre also makes it tip.
  first.applyImpulse(direction * static_cast<btScalar>(kPushSpeed) / first.getInvMass(),
                     btVector3(0, 0.4f, 0));
  // Bullet does not move a sleeping body, and applying an impulse does not wake it.
  first.activate(true);
  testing::stepTimes(world, kSeconds * kStepsPerSecond);
  int standing = 0;
  for (const BodyEntry& entry : world.core().entries()) {
    // Column 1 is the body's own up axis, and its y is the cosine of the tilt. Leaning 60 degrees
    // gives 0.5, below the 45 degree bound, and counts as down.
    standing += entry.body->getWorldTransform().getBasis().getColumn(1).y() >= kUprightCosine ? 1 : 0;
  }
  EXPECT_EQ(standing, 0);
}

TEST(PhysicsSettling, ScenariosStartWithNoPieceInsideAnother) {
  for (Scenario scenario : scenarioCatalogue()) {
    SCOPED_TRACE(keyOf(scenario));
    const SceneDocument scene = makeScene(scenario, "Start");
    PhysicsWorld world;
    world.replaceWorld(scene.pieces, scene.bonds, scene.gravity);
    for (const Piece& piece : scene.pieces) {
      // The piece is already in the world at this very place, so without excluding its own id it
      // would overlap itself.
      EXPECT_FALSE(world.overlaps(piece, {piece.id}))
          << piece.name << " " << keyOf(piece.shape) << " at " << piece.position.x << ", " << piece.position.y
          << ", " << piece.position.z;
    }
  }
}

}  // namespace
}  // namespace molvar
