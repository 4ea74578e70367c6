// Steadying in a live world: jittering bodies are put to rest, real motion is left alone.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "physics/physics_world.h"
#include "physics/world_core.h"
#include "physics_fixtures.h"
#include "scene/pieces.h"

namespace molvar {
namespace {

using testing::pieceAt;
using testing::stepTimes;

constexpr int kStepsPerSecond = 60;

bool asleep(const PhysicsWorld& world, const std::string& id) {
  return world.core().read(*world.core().find(id)).sleeping.value_or(false);
}

// A block lying on the ground that is set rocking before every step, as a shard in a heap is jolted by
// its neighbours: too fast for Bullet's own sleeping, slow enough to count as jitter.
struct RockedBlock {
  static constexpr double kRockSpin = 0.25;  // rad/s, above Bullet's sleeping spin of 0.15
  PhysicsWorld world;
  BodyEntry* block = world.core().add(pieceAt(Shape::block, {0, 0.275, 0}, "block"));

  // Steps while rocking the block until it sleeps; the steps taken, or -1 when it never did.
  int rockUntilAsleep(int mostSteps) {
    for (int step = 0; step < mostSteps; ++step) {
      if (asleep(world, "block")) return step;
      const double sign = step % 2 == 0 ? 1 : -1;
      block->body->setAngularVelocity(btVector3(static_cast<btScalar>(sign * kRockSpin), 0, 0));
      world.step();
    }
    return -1;
  }
};

TEST(Steadying, ABlockRockingInPlaceFallsAsleepAfterAboutASecond) {
  RockedBlock rocked;
  const int steps = rocked.rockUntilAsleep(3 * kStepsPerSecond);
  EXPECT_GE(steps, kStepsPerSecond);  // not before it has been slow for its whole patience
  EXPECT_LE(steps, 2 * kStepsPerSecond);
  const Piece block = rocked.world.core().read(*rocked.block);
  EXPECT_EQ(glm::length(block.linear), 0);
  EXPECT_EQ(glm::length(block.angular), 0);
}

TEST(Steadying, ARestedBlockThatIsPushedSlidesAndRestsAgain) {
  RockedBlock rocked;
  ASSERT_GE(rocked.rockUntilAsleep(3 * kStepsPerSecond), 0);
  const Vec3 before = rocked.block->pose.pos;
  rocked.world.core().impulse(*rocked.block, {1, 0, 0}, 2);
  stepTimes(rocked.world, kStepsPerSecond / 2);
  EXPECT_GT(rocked.block->pose.pos.x - before.x, 0.1);  // a 2 m/s push slides it about 0.24 m
  stepTimes(rocked.world, 3 * kStepsPerSecond);
  EXPECT_TRUE(asleep(rocked.world, "block"));
}

TEST(Steadying, ABodyInFlightIsNeverRested) {
  PhysicsWorld world;
  world.add(pieceAt(Shape::cube, {0, 50, 0}, "cube"));
  world.setGravity(0.01);                     // barely falling: slow, but touching nothing
  stepTimes(world, 3 * kStepsPerSecond / 2);  // short of Bullet's own two seconds
  EXPECT_FALSE(asleep(world, "cube"));
}

TEST(Steadying, APieceHeldByTheGrabIsNeverRested) {
  PhysicsWorld world;
  BodyEntry& block = *world.core().add(pieceAt(Shape::block, {0, 0.275, 0}, "block"));
  ASSERT_TRUE(world.core().startGrab(block, block.pose.pos));
  stepTimes(world, 3 * kStepsPerSecond / 2);
  EXPECT_FALSE(asleep(world, "block"));
}

TEST(Steadying, ABodyThatMayNeverSleepIsLeftAlone) {
  RockedBlock rocked;
  rocked.block->body->forceActivationState(DISABLE_DEACTIVATION);
  EXPECT_EQ(rocked.rockUntilAsleep(3 * kStepsPerSecond), -1);
  EXPECT_GT(glm::length(rocked.world.core().read(*rocked.block).angular), 0);
}

// Motions that start slowly or stay slow for a while, yet must carry on as the user expects.
struct SlowMotion {
  std::string name;
  std::vector<Piece> pieces;
  std::string watched;
  double seconds = 3;
  Vec3 leastTravel{0, 0, 0};  // the watched piece moves at least this far along each axis (signed)
};

Piece withMaterial(Piece piece, Material material) {
  piece.material = material;
  return piece;
}

// A block whose centre lies just past the edge of another, resting on the ground.
SlowMotion tippingOverAnEdge() {
  constexpr double kOverhang = 0.005;
  const Piece base = pieceAt(Shape::block, {0, 0.275, 0}, "base");
  const Piece top = pieceAt(Shape::block, {base.size.x / 2 + kOverhang, 0.825, 0}, "top");
  return {"a block tipping over an edge", {base, top}, "top", 3, {0.1, -0.05, 0}};
}

// A metal ball rolling over the ground at a walking child's pace.
SlowMotion rollingSlowly() {
  constexpr double kSpeed = 0.3;
  Piece ball = pieceAt(Shape::sphere, {0, 0.45, 0}, "ball");
  ball.linear = {kSpeed, 0, 0};
  ball.angular = {0, 0, -kSpeed / 0.45};
  return {"a ball rolling slowly", {ball}, "ball", 3, {0.6, 0, 0}};
}

// A glass block starting from rest on a glass slope barely steeper than their friction holds.
SlowMotion slidingSlowly() {
  constexpr double kSlope = 21 * 3.14159265358979 / 180;  // friction holds up to about 18.8°
  PieceOverrides slabOverrides;
  slabOverrides.id = "slope";
  slabOverrides.size = Vec3{6, 0.3, 2};
  slabOverrides.kind = BodyKind::fixed;
  slabOverrides.material = Material::glass;
  slabOverrides.rotation = Quat{0, 0, std::sin(kSlope / 2), std::cos(kSlope / 2)};
  Piece slope = makePiece(Shape::block, {0, 2, 0}, slabOverrides);
  // On the slope's top face near its upper end, turned with it.
  const double along = 2;
  const double above = 0.15 + 0.275 + 0.002;
  Piece block = withMaterial(pieceAt(Shape::block, {0, 0, 0}, "block"), Material::glass);
  block.rotation = slope.rotation;
  block.position = {along * std::cos(kSlope) - above * std::sin(kSlope),
                    2 + along * std::sin(kSlope) + above * std::cos(kSlope), 0};
  return {"a block sliding slowly down a slope", {slope, block}, "block", 3, {-0.5, -0.2, 0}};
}

TEST(Steadying, SlowRealMotionCarriesOn) {
  for (const SlowMotion& motion : {tippingOverAnEdge(), rollingSlowly(), slidingSlowly()}) {
    SCOPED_TRACE(motion.name);
    PhysicsWorld world;
    for (const Piece& piece : motion.pieces) ASSERT_TRUE(world.add(piece));
    const Vec3 start = world.core().find(motion.watched)->pose.pos;
    stepTimes(world, static_cast<int>(motion.seconds * kStepsPerSecond));
    const Vec3 travel = world.core().find(motion.watched)->pose.pos - start;
    for (int axis = 0; axis < 3; ++axis) {
      SCOPED_TRACE(axis);
      const double least = motion.leastTravel[axis];
      if (least > 0) {
        EXPECT_GE(travel[axis], least);
      } else if (least < 0) {
        EXPECT_LE(travel[axis], least);
      }
    }
  }
}

}  // namespace
}  // namespace molvar
