#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "physics/bullet_convert.h"
#include "physics/physics_reports.h"
#include "physics/physics_world.h"
#include "physics/world_core.h"
#include "physics_fixtures.h"
#include "scene/builders/scenarios.h"
#include "scene/catalogue.h"

namespace molvar {
namespace {

using testing::pieceAt;
using testing::stepTimes;

constexpr int kStepsPerSecond = 60;

Vec3 velocityOf(const BodyEntry& entry) { return fromBullet(entry.body->getLinearVelocity()); }
Vec3 anchorOf(const PhysicsWorld& world) {
  return fromBullet(world.core().grab()->anchor->getWorldTransform().getOrigin());
}

// Engine objects beside the ground: bodies (pieces and an anchor) and joints.
struct EngineCount {
  int bodies = 0;
  int joints = 0;
  friend bool operator==(const EngineCount&, const EngineCount&) = default;
};
EngineCount engineCount(PhysicsWorld& world) {
  return {world.core().world().dynamics().getNumCollisionObjects() - 1,
          world.core().world().dynamics().getNumConstraints()};
}

// A world without gravity, so that the only push a piece feels is the one under test.
class Weightless : public ::testing::Test {
 protected:
  void SetUp() override { world.replaceWorld({}, {}, 0); }
  BodyEntry& add(Shape shape, const std::string& id, Vec3 position = {0, 3, 0}) {
    return *world.core().add(
        pieceAt(shape, position + Vec3{4.0 * static_cast<double>(world.core().entries().size()), 0, 0}, id));
  }
  PhysicsWorld world;
};

TEST_F(Weightless, AnImpulseChangesVelocityByItsStrengthWhateverTheMass) {
  struct Case {
    const char* name;
    Shape shape;
    Vec3 direction;
    std::optional<Vec3> offset;  // from the piece's centre
    Vec3 change;                 // expected, m/s
    bool spins;
  };
  const Case cases[] = {
      {"light beam at its centre", Shape::beam, {0, 0, -3}, std::nullopt, {0, 0, -8}, false},
      {"heavy metal block at its centre",
       Shape::metal,
       {1, 1, 0},
       std::nullopt,
       {8 / std::sqrt(2.0), 8 / std::sqrt(2.0), 0},
       false},
      {"cube at an edge", Shape::cube, {1, 0, 0}, Vec3{0, 0.4, 0}, {8, 0, 0}, true},
      {"zero direction", Shape::cube, {0, 0, 0}, std::nullopt, {0, 0, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BodyEntry& entry = add(c.shape, c.name);
    const std::optional<Vec3> point =
        c.offset ? std::optional<Vec3>(entry.pose.pos + *c.offset) : std::nullopt;
    world.core().impulse(entry, c.direction, 8, point);
    EXPECT_NEAR(glm::length(velocityOf(entry) - c.change), 0, 1e-4);
    EXPECT_EQ(glm::length(fromBullet(entry.body->getAngularVelocity())) > 0.1, c.spins);
  }
  Piece post = pieceAt(Shape::cube, {-5, 3, 0}, "post");
  post.kind = BodyKind::fixed;
  BodyEntry& fixed = *world.core().add(post);
  world.core().impulse(fixed, {1, 0, 0}, 8);
  EXPECT_EQ(velocityOf(fixed), (Vec3{0, 0, 0}));
}

TEST_F(Weightless, WindTakesLightPiecesHarderThanHeavyOnes) {
  struct Case {
    const char* name;
    Piece piece;
    double response;  // the share of the wind's acceleration the piece takes
  };
  constexpr double kWind = 3.8;
  Piece towerBlock = makeStructure(Structure::tower).pieces[0];
  Piece fixedBeam = pieceAt(Shape::beam, {0, 3, 0}, "fixed beam");
  fixedBeam.kind = BodyKind::fixed;
  const Case cases[] = {
      {"default wood beam", pieceAt(Shape::beam, {0, 3, 0}, "beam"), 1.5},
      {"concrete cube", pieceAt(Shape::cube, {0, 3, 0}, "cube"), 1.067},
      {"metal ball", pieceAt(Shape::sphere, {0, 3, 0}, "ball"), 0.869},
      {"tower block", towerBlock, 1.039},
      {"fixed piece", fixedBeam, 0},
  };
  std::vector<const BodyEntry*> entries;
  for (const Case& c : cases) {
    Piece piece = c.piece;
    piece.id = c.name;
    piece.position = {4.0 * static_cast<double>(entries.size()), 3, 0};
    entries.push_back(world.core().add(piece));
  }
  world.setWind({0, 0, kWind});
  world.step();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    // One step of damping takes about a thousandth off.
    EXPECT_NEAR(velocityOf(*entries[i]).z * kStepsPerSecond, cases[i].response * kWind, 0.01 * kWind);
    EXPECT_EQ(velocityOf(*entries[i]).x, 0);
  }
}

TEST_F(Weightless, WindAtOrBelowItsFloorMovesNothing) {
  BodyEntry& beam = add(Shape::beam, "beam");
  world.setWind({0.06, 0, 0.08});  // a magnitude of exactly 0.1
  stepTimes(world, 10);
  EXPECT_EQ(velocityOf(beam), (Vec3{0, 0, 0}));
}

TEST_F(Weightless, TheAnchorTravelsAtMostItsStepLengthTowardsTheTarget) {
  struct Case {
    const char* name;
    Vec3 offset;
    int stepsToReach;
  };
  const Case cases[] = {
      {"a tenth of a metre", {0.1, 0, 0}, 1},
      {"exactly one step", {0, kGrabTravelPerStep, 0}, 1},
      {"2.4 m away", {0, 0, -2.4}, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BodyEntry& cube = add(Shape::cube, c.name);
    ASSERT_TRUE(world.core().startGrab(cube, cube.pose.pos));
    const Vec3 target = cube.pose.pos + c.offset;
    world.moveGrab(target);
    stepTimes(world, c.stepsToReach - 1);
    EXPECT_GT(glm::length(anchorOf(world) - target), 1e-4);
    world.step();
    EXPECT_LT(glm::length(anchorOf(world) - target), 1e-4);
  }
}

TEST(Grab, StartingOnAFixedPieceKeepsTheGrabHeld) {
  PhysicsWorld world;
  BodyEntry& held = *world.core().add(pieceAt(Shape::cube, {0, 0.45, 0}, "held"));
  Piece post = pieceAt(Shape::cube, {3, 0.45, 0}, "post");
  post.kind = BodyKind::fixed;
  BodyEntry& fixed = *world.core().add(post);
  const EngineCount pieces = engineCount(world);
  ASSERT_TRUE(world.core().startGrab(held, {0, 0.8, 0}));
  EXPECT_FALSE(world.core().startGrab(fixed, {3, 0.8, 0}));
  ASSERT_TRUE(world.core().grab());
  EXPECT_EQ(world.core().grab()->entry, &held);
  EXPECT_EQ(engineCount(world), (EngineCount{pieces.bodies + 1, 1}));
  // A new grab on a dynamic piece replaces the old one.
  BodyEntry& other = *world.core().add(pieceAt(Shape::cube, {-3, 0.45, 0}, "other"));
  ASSERT_TRUE(world.core().startGrab(other, {-3, 0.8, 0}));
  EXPECT_EQ(world.core().grab()->entry, &other);
  EXPECT_EQ(engineCount(world), (EngineCount{pieces.bodies + 2, 1}));
  world.endGrab();
  world.endGrab();
  EXPECT_EQ(engineCount(world), (EngineCount{pieces.bodies + 1, 0}));
}

TEST(Grab, RemovingTheHeldPieceEndsTheGrab) {
  PhysicsWorld world;
  world.add(pieceAt(Shape::cube, {2, 0.45, 0}, "stays"));
  BodyEntry& held = *world.core().add(pieceAt(Shape::cube, {0, 0.45, 0}, "held"));
  ASSERT_TRUE(world.core().startGrab(held, {0, 0.9, 0}));
  world.moveGrab({0, 3, 0});
  stepTimes(world, 10);
  world.remove("held");
  EXPECT_FALSE(world.core().grab());
  EXPECT_EQ(engineCount(world), (EngineCount{1, 0}));
  world.moveGrab({1, 1, 1});
  stepTimes(world, 2);
}

// The anchor is the engine's, not the scene's: it is in no list of pieces and meets nothing.
TEST(Grab, TheAnchorIsNoPieceAndTouchesNothing) {
  PhysicsWorld world;
  // Of metal, which never breaks, so that no shards join the scene.
  Piece cube = pieceAt(Shape::cube, {0, 0.45, 0}, "held");
  cube.material = Material::metal;
  Piece block = pieceAt(Shape::block, {0, 0.275, 3}, "in the way");
  block.material = Material::metal;
  BodyEntry& held = *world.core().add(cube);
  world.add(block);
  ASSERT_TRUE(world.core().startGrab(held, {0, 0.45, 0}));
  world.moveGrab({0, 0.5, 6});  // the anchor runs through the block; the cube is dragged over or into it
  for (int step = 0; step < 2 * kStepsPerSecond; ++step) {
    world.step();
    for (const ContactReport& report : world.core().queue()) {
      EXPECT_TRUE(report.first == kGroundHandle || world.core().colliders().contains(report.first));
      EXPECT_TRUE(report.second == kGroundHandle || world.core().colliders().contains(report.second));
    }
  }
  EXPECT_EQ(world.core().entries().size(), 2u);
  EXPECT_EQ(world.snapshot().size(), 2u);
  EXPECT_EQ(world.dynamicCount(), 2u);
  EXPECT_FALSE(world.overlaps(pieceAt(Shape::cube, anchorOf(world) + Vec3{0, 2, 0}, "probe"), {"held"}));
}

// The heavy metal ball of the intro scene, dragged to and fro far faster than the anchor may go.
TEST(Grab, AHeavyPieceDraggedFastFollowsWithoutBeingFlung) {
  // When the anchor turns back at full speed the spring swings the ball on past the anchor's own speed
  // (about 21 m/s here, against 14.4); twice the anchor's speed would be a throw.
  constexpr double kMostSpeed = 2 * kGrabTravelPerStep * kStepsPerSecond;
  const SceneDocument scene = makeScene(Scenario::intro, "Drag");
  const auto ball = std::find_if(scene.pieces.begin(), scene.pieces.end(),
                                 [](const Piece& p) { return p.shape == Shape::sphere; });
  ASSERT_NE(ball, scene.pieces.end());
  ASSERT_EQ(ball->material, Material::metal);
  PhysicsWorld world;
  world.replaceWorld(scene.pieces, scene.bonds, scene.gravity);
  int faults = 0;
  PhysicsReports reports;
  reports.onFault = [&] { ++faults; };
  world.listen(&reports);
  BodyEntry& held = *world.core().find(ball->id);
  ASSERT_TRUE(world.core().startGrab(held, held.pose.pos + Vec3{0, 0.4, 0}));
  const Vec3 targets[] = {{-3, 6, -12}, {-3, 2, 10}, {12, 8, 10}, {-3, 1.5, -0.8}};
  double fastest = 0;
  double highest = 0;
  for (const Vec3& target : targets) {
    world.moveGrab(target);
    for (int step = 0; step < kStepsPerSecond / 2; ++step) {  // each jump is left before it is reached
      world.step();
      fastest = std::max(fastest, glm::length(velocityOf(held)));
      highest = std::max(highest, held.pose.pos.y);
    }
  }
  stepTimes(world, 3 * kStepsPerSecond);  // then held still at the last target
  fastest = std::max(fastest, glm::length(velocityOf(held)));
  EXPECT_EQ(faults, 0);
  EXPECT_LE(fastest, kMostSpeed);
  EXPECT_LT(highest, 8.5);  // never thrown above the highest target
  // Hanging from the picked point, which sags under the ball's weight by g / stiffness.
  const Vec3 grabPoint = fromBullet(held.body->getWorldTransform()(btVector3(0, 0.4f, 0)));
  EXPECT_LT(glm::length(grabPoint - targets[3]), kDefaultGravity / kGrabStiffness + 0.05);
}

}  // namespace
}  // namespace molvar
