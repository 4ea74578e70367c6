/*
 * Checks the physics world by giving it pieces and comparing what it reports with what was asked.
 * Changes go in through PhysicsWorld, or through core() where a test needs the BodyEntry itself,
 * and come back through read, snapshot, poseOf and the Bullet world underneath. CallLog gathers
 * the notices, and is attached after the setup so that it holds only the calls under test. Time
 * moves only through explicit steps or advance, so checks made before the first step see the state
 * as added.
 */
#include "physics/physics_world.h"

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "physics/physics_probes.h"
#include "physics/world_core.h"
#include "physics_fixtures.h"
#include "scene/catalogue.h"

namespace molvar {
namespace {

using testing::pieceAt;

// Records every callback in the order it came.
struct CallLog : PhysicsListener {
  // One string per call, verb then id, so a single comparison checks kind, id, count and order
  // together.
  std::vector<std::string> calls;
  void attach(PhysicsWorld& world) { world.listen(this); }
  void added(const Piece& piece, const Pose&, const std::optional<Shard>&) override {
    calls.push_back("added " + piece.id);
  }
  void removed(const std::string& id) override { calls.push_back("removed " + id); }
  void fault() override { calls.push_back("fault"); }
};

TEST(PhysicsWorldAdd, CreatesAnEntryAndTellsOfIt) {
  PhysicsWorld world;
  CallLog log;
  log.attach(world);
  const Piece piece = pieceAt(Shape::cube, {1, 0.45, 2}, "cube");
  const BodyEntry* entry = world.core().add(piece);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->data, piece);
  EXPECT_NEAR(glm::length(entry->pose.pos - piece.position), 0, 1e-6);
  EXPECT_EQ(entry->pose.rot, piece.rotation);
  EXPECT_EQ(entry->last, entry->pose);
  EXPECT_EQ(entry->immunity, kImmunitySteps);
  EXPECT_EQ(world.core().colliders().at(entry->handle), entry);
  EXPECT_EQ(log.calls, std::vector<std::string>{"added cube"});
}

TEST(PhysicsWorldAdd, RefusesADuplicateIdAndAFullWorldSilently) {
  PhysicsWorld world;
  for (std::size_t i = 0; i < pieceLimit; ++i) {
    ASSERT_TRUE(world.add(pieceAt(Shape::cube, {0, 0.45 + static_cast<double>(i), 0}, std::to_string(i))));
  }
  CallLog log;
  log.attach(world);
  EXPECT_FALSE(world.add(pieceAt(Shape::cube, {5, 0.45, 0}, "one too many")));
  // Removing one piece frees a slot, so the refusal of "3" that follows can only come from its id
  // being taken, not from the limit.
  world.remove("7");
  EXPECT_FALSE(world.add(pieceAt(Shape::cube, {5, 0.45, 0}, "3")));
  EXPECT_EQ(log.calls, std::vector<std::string>{"removed 7"});
  EXPECT_EQ(world.pieceCount(), pieceLimit - 1);
}

// x and z are clamped separately, each to its nearer end: 500 becomes kStageLimit and -1e9 becomes
// -kStageLimit, while y at 3 is in range and stays.
TEST(PhysicsWorldAdd, KeepsPositionsOnTheStage) {
  PhysicsWorld world;
  ASSERT_TRUE(world.add(pieceAt(Shape::cube, {500, 3, -1e9}, "far")));
  EXPECT_EQ(world.poseOf("far")->pose.pos, (Vec3{kStageLimit, 3, -kStageLimit}));
  EXPECT_EQ(world.read("far")->position, (Vec3{kStageLimit, 3, -kStageLimit}));
}

TEST(PhysicsWorldAdd, ABrokenRecordStillMakesASoundBody) {
  PhysicsWorld world;
  Piece broken = pieceAt(Shape::cube, {0, 2, 0}, "broken");
  broken.size = {std::numeric_limits<double>::quiet_NaN(), -1, std::numeric_limits<double>::infinity()};
  broken.rotation = {0, 0, 0, 0};
  ASSERT_TRUE(world.add(broken));
  EXPECT_EQ(world.poseOf("broken")->pose.rot, Quat{});
  testing::stepTimes(world, 120);
  const Piece now = *world.read("broken");
  EXPECT_TRUE(std::isfinite(now.position.y));
  // A centre this close to the ground means the height of -1 became a very thin body; a default
  // 0.9 m cube would rest with its centre at 0.45.
  EXPECT_NEAR(now.position.y, 0, 0.01);
}

// Expected masses are volume times density: the cube gives 0.729 * 2.35, about 1.713. The pieces
// may share one position because add accepts overlapping pieces and no step runs.
TEST(PhysicsWorldAdd, MassFollowsVolumeAndDensity) {
  struct Case {
    const char* name;
    Shape shape;
    double mass;
  };
  const Case cases[] = {
      {"concrete cube of 0.9 m", Shape::cube, 0.9 * 0.9 * 0.9 * 2.35},
      {"metal ball of 0.9 m", Shape::sphere, 4.0 / 3.0 * std::numbers::pi * 0.45 * 0.45 * 0.45 * 4.8},
      {"wood beam", Shape::beam, 2.4 * 0.26 * 0.36 * 0.62},
  };
  PhysicsWorld world;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(world.add(pieceAt(c.shape, {0, 3, 0}, c.name)));
    EXPECT_NEAR(world.mass(c.name), c.mass, 1e-4);
  }
}

TEST(PhysicsWorldAdd, BodyKindsAndMaterialSettings) {
  PhysicsWorld world;
  Piece fixed = pieceAt(Shape::cube, {0, 0.45, 0}, "fixed");
  fixed.kind = BodyKind::fixed;
  Piece kinematic = pieceAt(Shape::cube, {2, 3, 0}, "kinematic");
  kinematic.kind = BodyKind::kinematic;
  Piece dynamic = pieceAt(Shape::cube, {4, 0.45, 0}, "dynamic");
  dynamic.material = Material::glass;
  for (const Piece& piece : {fixed, kinematic, dynamic}) ASSERT_TRUE(world.add(piece));
  const BodyTraits f = *bodyTraits(world, "fixed");
  const BodyTraits k = *bodyTraits(world, "kinematic");
  const BodyTraits d = *bodyTraits(world, "dynamic");
  EXPECT_TRUE(f.fixed);
  EXPECT_TRUE(k.kinematic);
  EXPECT_FALSE(d.fixed || d.kinematic);
  EXPECT_EQ(world.dynamicCount(), 1u);
  EXPECT_FLOAT_EQ(static_cast<float>(d.friction), 0.34f);
  EXPECT_FLOAT_EQ(static_cast<float>(d.restitution), 0.11f);
  EXPECT_FLOAT_EQ(static_cast<float>(d.linearDamping), 0.06f);
  EXPECT_FLOAT_EQ(static_cast<float>(d.angularDamping), 0.15f);
  EXPECT_TRUE(d.swept);
  EXPECT_FALSE(f.swept);

  // Thirty steps are half a second, in which a free body would fall about 1.2 m, so a kinematic
  // piece treated as dynamic would be far below 3.
  testing::stepTimes(world, 30);
  EXPECT_NEAR(world.read("kinematic")->position.y, 3,
              1e-6);  // nothing drives it, so it hangs where it was put
  EXPECT_NEAR(world.read("fixed")->position.y, 0.45, 1e-6);
}

// Bullet multiplies coefficients unless told otherwise; the sandbox averages them.
TEST(PhysicsWorldAdd, ContactsAverageFrictionAndRestitution) {
  PhysicsWorld world;
  world.add(pieceAt(Shape::cube, {0, 0.45, 0}, "concrete"));
  const auto contact = groundContact(world, "concrete");
  ASSERT_TRUE(contact);
  // The cube's 0.83 and the ground's 0.9 average to 0.865, where a product would give 0.747. The
  // ground's restitution is 0, so averaging leaves 0.04 and a product would leave none.
  EXPECT_FLOAT_EQ(static_cast<float>(contact->friction), (0.83f + 0.9f) / 2);
  EXPECT_FLOAT_EQ(static_cast<float>(contact->restitution), 0.08f / 2);
}

TEST(PhysicsWorldAdd, StartsMovingOrAsleepAsThePieceSays) {
  PhysicsWorld world;
  Piece moving = pieceAt(Shape::cube, {0, 5, 0}, "moving");
  moving.linear = {2, 0, 0};
  moving.angular = {0, 1, 0};
  Piece resting = pieceAt(Shape::cube, {3, 0.45, 0}, "resting");
  resting.sleeping = true;
  world.add(moving);
  world.add(resting);
  const Piece movingNow = *world.read("moving");
  EXPECT_NEAR(movingNow.linear.x, 2, 1e-6);
  EXPECT_NEAR(movingNow.angular.y, 1, 1e-6);
  // sleeping is optional, and an empty value would not equal false, so this also proves that read
  // fills it in.
  EXPECT_EQ(movingNow.sleeping, false);
  EXPECT_EQ(world.read("resting")->sleeping, true);
  world.step();
  EXPECT_EQ(world.read("resting")->sleeping, true);
}

// The cube's half height is 0.45, so a centre at 0.45 touches the ground and one at 0.9 + 0.45 =
// 1.35 touches the top of "below". At 0.4 the probe is 5 cm into the ground, and at 1.2 it is 15
// cm into the cube but clear of the ground, so excluding "below" leaves nothing to hit.
TEST(PhysicsWorldOverlaps, TouchingIsNotOverlapping) {
  PhysicsWorld world;
  world.add(pieceAt(Shape::cube, {0, 0.45, 0}, "below"));
  struct Case {
    const char* name;
    Vec3 position;
    std::set<std::string> excluded;
    bool overlaps;
  };
  const Case cases[] = {
      {"resting on the ground", {3, 0.45, 0}, {}, false},
      {"sunk into the ground", {3, 0.4, 0}, {}, true},
      {"resting on the cube", {0, 1.35, 0}, {}, false},
      {"sunk into the cube", {0, 1.2, 0}, {}, true},
      {"sunk into an excluded cube", {0, 1.2, 0}, {"below"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(world.overlaps(pieceAt(Shape::cube, c.position, "probe"), c.excluded), c.overlaps);
  }
}

TEST(PhysicsWorldRemove, DropsTheEntryAndTellsOnce) {
  PhysicsWorld world;
  const BodyEntry* entry = world.core().add(pieceAt(Shape::cube, {0, 0.45, 0}, "gone"));
  // Copied now because the entry is gone after the removal, and reading the handle through the
  // pointer would then be invalid.
  const ColliderHandle handle = entry->handle;
  world.add(pieceAt(Shape::cube, {3, 0.45, 0}, "stays"));
  CallLog log;
  log.attach(world);
  world.remove("gone");
  world.remove("gone");
  world.remove("never there");
  EXPECT_EQ(log.calls, std::vector<std::string>{"removed gone"});
  EXPECT_EQ(world.core().find("gone"), nullptr);
  EXPECT_FALSE(world.core().colliders().contains(handle));
  EXPECT_EQ(world.core().world().dynamics().getNumCollisionObjects(), 2);  // the ground and "stays"
}

TEST(PhysicsWorldGravity, SetGravityClampsAndWakesWhileBuildingDoesNot) {
  PhysicsWorld world;
  Piece asleep = pieceAt(Shape::cube, {0, 0.45, 0}, "asleep");
  asleep.sleeping = true;
  world.add(asleep);
  struct Case {
    double asked;
    double result;
  };
  for (const Case& c : {Case{40, 30}, Case{-30, -24}, Case{3.7, 3.7}}) {
    SCOPED_TRACE(c.asked);
    world.setGravity(c.asked);
    EXPECT_NEAR(world.gravity(), c.result, 1e-6);
  }
  // No step has run since the piece was added asleep, so setGravity itself must have woken it.
  EXPECT_EQ(world.read("asleep")->sleeping, false);
  // makeWorld and replaceWorld take gravity as given, so 40 and -50 pass although setGravity stops
  // at 30 and -24. Positive gravity pulls down while Bullet's y axis points up, hence the changed
  // sign.
  EXPECT_NEAR(WorldCore::makeWorld(40)->dynamics().getGravity().y(), -40, 1e-6);
  world.replaceWorld({}, {}, -50);
  EXPECT_NEAR(world.gravity(), -50, 1e-6);
}

TEST(PhysicsWorldGravity, ANewGravityActsOnBodiesAlreadyThere) {
  PhysicsWorld world;
  world.add(pieceAt(Shape::cube, {0, 10, 0}, "falling"));
  world.setGravity(-5);  // pulls up
  // Half a second at 5 m/s² gives 2.5 m/s upwards before damping, so the bound of 2 leaves room
  // for losses; a body still under its old gravity would be moving down.
  testing::stepTimes(world, 30);
  EXPECT_GT(world.read("falling")->linear.y, 2);
}

TEST(PhysicsWorldReplace, RemovesTheOldSceneFirstAndStartsAgainPaused) {
  PhysicsWorld world;
  world.add(pieceAt(Shape::cube, {0, 0.45, 0}, "old 1"));
  world.add(pieceAt(Shape::cube, {3, 0.45, 0}, "old 2"));
  world.setPlaying(true);
  world.setRate(0.5);
  world.setWind({1, 0, 0});
  // At half rate 0.05 s becomes 0.025 s, more than one step of 1/60 s. A step must have run, or
  // the zero counters checked later would prove nothing.
  world.advance(0.05);
  ASSERT_GT(world.steps(), 0);
  CallLog log;
  log.attach(world);
  // The second "new" is refused as a duplicate id, so one notice and one entry remain. The old
  // pieces go first, in the order they were added.
  world.replaceWorld({pieceAt(Shape::cube, {0, 0.45, 0}, "new"), pieceAt(Shape::cube, {0, 0.45, 0}, "new")},
                     {}, 9.81);
  EXPECT_EQ(log.calls, (std::vector<std::string>{"removed old 1", "removed old 2", "added new"}));
  EXPECT_FALSE(world.settings().playing);
  EXPECT_EQ(world.time(), 0);
  EXPECT_EQ(world.steps(), 0);
  EXPECT_EQ(world.left(), 0);
  EXPECT_EQ(world.settings().wind, (Vec3{0, 0, 0}));
  EXPECT_EQ(world.settings().rate, 0.5);
  EXPECT_EQ(world.core().entries().size(), 1u);
  EXPECT_EQ(world.core().colliders().size(), 1u);
  EXPECT_EQ(world.core().world().dynamics().getNumCollisionObjects(), 2);
}

TEST(PhysicsWorldRead, GivesTheBodysStateAndSnapshotKeepsInsertionOrder) {
  PhysicsWorld world;
  for (const char* id : {"c", "a", "b"}) world.add(pieceAt(Shape::cube, {0, 2, 0}, id));
  // A returning id does not regain its old place: "a" goes to the end, giving c, b, a.
  world.remove("a");
  world.add(pieceAt(Shape::cube, {0, 2, 0}, "a"));
  testing::stepTimes(world, 10);
  const std::vector<Piece> pieces = world.snapshot();
  ASSERT_EQ(pieces.size(), 3u);
  EXPECT_EQ(pieces[0].id, "c");
  EXPECT_EQ(pieces[1].id, "b");
  EXPECT_EQ(pieces[2].id, "a");
  const BodyEntry& entry = *world.core().find("c");
  EXPECT_LT(pieces[0].position.y, 2);
  EXPECT_EQ(pieces[0].position, entry.pose.pos);
  EXPECT_LT(pieces[0].linear.y, 0);
  EXPECT_EQ(entry.data.position.y, 2);  // the entry's record stays as it was added
}

TEST(PhysicsWorldShards, ShardPiecesShareOneCachedCutAndClearDebrisTakesOnlyThem) {
  PhysicsWorld world;
  const std::vector<Shard> cut = fractureShards("source", Shape::cube, {0.9, 0.9, 0.9}, Material::concrete);
  ASSERT_GE(cut.size(), 2u);
  world.add(pieceAt(Shape::cube, {5, 0.45, 0}, "whole"));
  for (int index = 0; index < 2; ++index) {
    Piece shard = pieceAt(Shape::cube, {0, 2.0 + index, 0}, "shard " + std::to_string(index));
    shard.fragment = Fragment{"source", index, Shape::cube, {0.9, 0.9, 0.9}};
    shard.size = cut[static_cast<std::size_t>(index)].size;
    const BodyEntry* entry = world.core().add(shard);
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->shard);
    EXPECT_EQ(entry->shard->vertices, cut[static_cast<std::size_t>(index)].vertices);
    EXPECT_TRUE(collidesAsHull(world, shard.id));
  }
  EXPECT_EQ(world.core().shards().size(), 1u);

  Piece beyond = pieceAt(Shape::cube, {0, 6, 0}, "beyond the cut");
  // Valid indices run from 0 to cut.size() - 1, so this is the first past the end and -1 below is
  // just before the start.
  beyond.fragment = Fragment{"source", static_cast<int>(cut.size()), Shape::cube, {0.9, 0.9, 0.9}};
  EXPECT_FALSE(world.shardFor(beyond));
  Piece before = beyond;
  before.fragment->index = -1;
  EXPECT_FALSE(world.shardFor(before));
  EXPECT_FALSE(world.shardFor(pieceAt(Shape::cube, {0, 6, 0})));

  // Debris here means the pieces with a fragment, so "whole" stays. With both shards gone the
  // cached cut has no user left and must go too.
  world.clearDebris();
  EXPECT_EQ(world.pieceIds(), std::vector<std::string>{"whole"});
  EXPECT_TRUE(world.core().shards().empty());
}

}  // namespace
}  // namespace molvar
