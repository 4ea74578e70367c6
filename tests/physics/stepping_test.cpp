#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "physics/physics_reports.h"
#include "physics/physics_world.h"
#include "physics/world_core.h"
#include "physics_fixtures.h"
#include "scene/builders/scenarios.h"

namespace molvar {
namespace {

using testing::pieceAt;

TEST(PhysicsWorldAdvance, StepsTheWholeStepsOwed) {
  struct Case {
    const char* name;
    double rate;
    std::vector<double> frames;
    std::vector<double> fractions;
    long long steps;
  };
  const Case cases[] = {
      {"one frame of one step", 1, {1.0 / 60}, {0}, 1},
      {"a frame of 3 FPS is caught up whole", 1, {1.0 / 3}, {0}, 20},
      {"a stall counts as half a second", 1, {2.05}, {0}, 30},
      {"fast playback owes at most 120 steps", 4, {0.5, 0.1}, {0, 0}, 144},
      {"slow playback gathers quarter steps",
       0.25,
       {1.0 / 60, 1.0 / 60, 1.0 / 60, 1.0 / 60},
       {0.25, 0.5, 0.75, 0},
       1},
      {"a negative or broken frame counts as none",
       1,
       {-1, std::numeric_limits<double>::quiet_NaN()},
       {0, 0},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PhysicsWorld world;
    world.add(pieceAt(Shape::cube, {0, 3, 0}));
    world.setWorkClock([] { return 0.0; });  // every owed step fits the budget
    world.setPlaying(true);
    world.setRate(c.rate);
    for (std::size_t i = 0; i < c.frames.size(); ++i)
      EXPECT_NEAR(world.advance(c.frames[i]), c.fractions[i], 1e-9);
    EXPECT_EQ(world.steps(), c.steps);
    EXPECT_NEAR(world.time(), static_cast<double>(c.steps) / 60, 1e-12);
  }
}

// Past the budget of work the rest of what a frame owes is let go, and the part of a step stays.
TEST(PhysicsWorldAdvance, StepsWithinTheBudgetAndLetsTheRestGo) {
  struct Case {
    const char* name;
    double stepCost;  // seconds of work one step takes on the injected clock
    double frame;
    long long steps;
  };
  const Case cases[] = {
      {"cheap steps catch up a long frame", 0.0002, 0.3, 18},
      {"dear steps stop once the budget is spent", 0.015, 0.3, 3},
      {"a step dearer than the budget still runs one", 0.1, 0.3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PhysicsWorld world;
    world.add(pieceAt(Shape::cube, {0, 3, 0}));
    double clock = 0;
    long long seen = 0;
    // The clock moves on by one step's cost each time a step has run since it was last read.
    world.setWorkClock([&] {
      clock += static_cast<double>(world.steps() - seen) * c.stepCost;
      seen = world.steps();
      return clock;
    });
    world.setPlaying(true);
    EXPECT_NEAR(world.advance(c.frame + 0.5 / 60), 0.5, 1e-6);
    EXPECT_EQ(world.steps(), c.steps);
    EXPECT_LT(world.left(), 1.0 / 60);
  }
}

TEST(PhysicsWorldAdvance, DoesNothingWhilePaused) {
  PhysicsWorld world;
  const BodyEntry& entry = *world.core().add(pieceAt(Shape::cube, {0, 3, 0}));
  EXPECT_EQ(world.advance(0.05), 1);
  EXPECT_EQ(world.steps(), 0);
  EXPECT_EQ(world.left(), 0);
  EXPECT_EQ(world.core().read(entry).position.y, 3);
}

TEST(PhysicsWorldStep, KeepsTheLastTwoPosesAndTheSpeedBeforeTheStep) {
  PhysicsWorld world;
  const BodyEntry& entry = *world.core().add(pieceAt(Shape::cube, {0, 3, 0}));
  testing::stepTimes(world, 5);
  const Pose before = entry.pose;
  const Vec3 velocity = world.core().read(entry).linear;
  world.step();
  EXPECT_EQ(entry.last, before);
  EXPECT_EQ(entry.speed, velocity);
  EXPECT_LT(entry.pose.pos.y, before.pos.y);
  EXPECT_EQ(entry.pose.pos, world.core().read(entry).position);
}

// A world where everything sleeps skips the engine's work but not the step itself.
TEST(PhysicsWorldStep, AWorldAtRestStillStepsAndWakesWhenTouched) {
  PhysicsWorld world;
  Piece resting = pieceAt(Shape::cube, {0, 0.45, 0}, "resting");
  resting.sleeping = true;
  resting.linear = {3, 0, 0};  // a sleeping piece holds still whatever it was given
  const BodyEntry& entry = *world.core().add(resting);
  world.step();
  EXPECT_EQ(world.steps(), 1);
  EXPECT_EQ(world.core().read(entry).linear, (Vec3{0, 0, 0}));
  EXPECT_EQ(entry.pose, entry.last);

  world.add(pieceAt(Shape::cube, {0, 1.5, 0}, "falling"));
  testing::stepTimes(world, 30);
  EXPECT_EQ(world.core().read(entry).sleeping, false);
  EXPECT_NEAR(world.core().read(*world.core().find("falling")).position.y, 1.35, 0.01);
}

TEST(PhysicsWorldPoseGuard, StopsABodyThatLeavesTheStageWithoutAFault) {
  PhysicsWorld world;
  Piece flung = pieceAt(Shape::cube, {219.5, 5, 0}, "flung");
  flung.linear = {120, 0, 0};
  world.add(flung);
  int faults = 0;
  PhysicsReports reports;
  reports.onFault = [&] { ++faults; };
  world.listen(&reports);
  world.step();
  const BodyEntry* entry = world.core().find("flung");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(faults, 0);
  EXPECT_EQ(entry->pose, entry->last);
  EXPECT_NEAR(entry->pose.pos.x, 219.5, 1e-4);
  const Piece now = world.core().read(*entry);
  EXPECT_EQ(now.position, entry->pose.pos);
  EXPECT_EQ(now.linear, (Vec3{0, 0, 0}));
  EXPECT_EQ(now.sleeping, true);
}

TEST(PhysicsWorldPoseGuard, ANonFiniteBodyIsDroppedOrStoppedAndTheRestRunsOn) {
  struct Case {
    const char* name;
    Vec3 linear;
    Vec3 angular;
    bool removed;
    bool positionLost = false;  // the engine itself produced a position that is not a number
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {"linear not a number", {nan, 0, 0}, {0, 0, 0}, true},
      {"linear infinite", {0, -inf, 0}, {0, 0, 0}, true},
      {"only the spin lost", {0, 0, 0}, {0, nan, 0}, false},
      {"position lost inside the engine", {0, 0, 0}, {0, 0, 0}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PhysicsWorld world;
    std::vector<std::string> calls;
    PhysicsReports reports;
    reports.onRemoved = [&](const std::string& id) { calls.push_back("removed " + id); };
    reports.onFault = [&] {
      calls.push_back("fault");
      world.setPlaying(false);
    };
    world.listen(&reports);
    // The broken body rests on a healthy one, so a spreading fault would reach it.
    world.add(pieceAt(Shape::cube, {0, 0.45, 0}, "healthy"));
    BodyEntry* entry = world.core().add(pieceAt(Shape::cube, {0, 1.35, 0}, "broken"));
    // Lost inside the engine: `add` takes such velocities from a piece as rest.
    const auto bullet = [](const Vec3& v) { return btVector3(btScalar(v.x), btScalar(v.y), btScalar(v.z)); };
    entry->body->setLinearVelocity(bullet(c.linear));
    entry->body->setAngularVelocity(bullet(c.angular));
    if (c.positionLost) {
      entry->body->getWorldTransform().setOrigin(btVector3(0, nan, 0));
      world.core().world().dynamics().updateSingleAabb(entry->body.get());
    }
    world.setPlaying(true);
    world.advance(0.05);  // three steps owed; a fault stops the first

    const std::vector<std::string> expected =
        c.removed ? std::vector<std::string>{"removed broken", "fault"} : std::vector<std::string>{};
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(world.steps(), c.removed ? 1 : 3);
    EXPECT_EQ(world.core().find("broken") == nullptr, c.removed);
    testing::stepTimes(world, 60);
    const Piece healthy = world.core().read(*world.core().find("healthy"));
    EXPECT_NEAR(healthy.position.y, 0.45, 0.01);
    EXPECT_TRUE(std::isfinite(healthy.linear.x) && std::isfinite(healthy.angular.y));
    if (const BodyEntry* stopped = world.core().find("broken")) {
      EXPECT_TRUE(std::isfinite(world.core().read(*stopped).rotation.w));
      EXPECT_NEAR(world.core().read(*stopped).position.y, 1.35, 0.01);
    }
  }
}

// The same calls on the same scene give the same poses bit for bit, in a new world or in a rebuilt one.
TEST(PhysicsWorldDeterminism, SameSceneSamePosesBitForBit) {
  const SceneDocument scene = makeScene(Scenario::collision, "Collision");
  auto run = [&](PhysicsWorld& world) {
    world.replaceWorld(scene.pieces, scene.bonds, scene.gravity);
    testing::stepTimes(world, 150);
    std::vector<Pose> poses;
    for (const BodyEntry& entry : world.core().entries()) poses.push_back(entry.pose);
    return poses;
  };
  PhysicsWorld first;
  PhysicsWorld second;
  const std::vector<Pose> once = run(first);
  ASSERT_FALSE(once.empty());
  EXPECT_EQ(run(second), once);
  EXPECT_EQ(run(first), once);
}

TEST(EngineWorldReports, AHardLandingIsReportedAndARestingPieceIsNot) {
  PhysicsWorld world;
  Piece falling = pieceAt(Shape::cube, {0, 0.6, 0}, "falling");
  falling.linear = {0, -6, 0};
  const ColliderHandle handle = world.core().add(falling)->handle;
  std::vector<ContactReport> reports;
  for (int i = 0; i < 5 && reports.empty(); ++i) {
    world.core().world().step();
    world.core().world().collectReports(reports);
  }
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_TRUE((reports[0].first == handle && reports[0].second == kGroundHandle) ||
              (reports[0].first == kGroundHandle && reports[0].second == handle));
  EXPECT_GT(reports[0].force, kGroundReportThreshold);

  // A concrete cube of 0.9 m weighs about 16.8 in scene units: below the ground's threshold once resting.
  for (int i = 0; i < 120; ++i) world.core().world().step();
  reports.clear();
  world.core().world().collectReports(reports);
  EXPECT_TRUE(reports.empty());
}

// A resting heavy block presses on the ground with its weight while awake; asleep, its contact keeps the
// impulses of the step it fell asleep in, which must not be reported again.
TEST(EngineWorldReports, ARestingWeightIsReportedUntilItSleeps) {
  PhysicsWorld world;
  Piece heavy = pieceAt(Shape::block, {0, 0.5, 0}, "heavy");
  heavy.size = {2, 1, 2};
  const BodyEntry& entry = *world.core().add(heavy);
  const double weight = 9.81 / entry.body->getInvMass();
  std::vector<ContactReport> reports;
  for (int i = 0; i < 30; ++i) world.core().world().step();
  world.core().world().collectReports(reports);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NEAR(reports[0].force, weight, weight * 0.05);

  for (int i = 0; i < 600 && entry.body->isActive(); ++i) world.core().world().step();
  ASSERT_FALSE(entry.body->isActive());
  world.core().world().step();
  reports.clear();
  world.core().world().collectReports(reports);
  EXPECT_TRUE(reports.empty());
}

TEST(PhysicsWorldStep, DrainsTheReportsEveryStep) {
  PhysicsWorld world;
  Piece falling = pieceAt(Shape::cube, {0, 0.6, 0}, "falling");
  falling.linear = {0, -6, 0};
  world.add(falling);
  for (int i = 0; i < 10; ++i) {
    world.step();
    EXPECT_TRUE(world.core().queue().empty());
  }
}

}  // namespace
}  // namespace molvar
