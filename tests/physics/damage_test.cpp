// The damage model in a live world:
//   PhysicsWorldHit       the impact tool: splits, pushes, one event per strike
//   PhysicsWorldSplit     the same cut every time, no split without room, shards rebuilt after a reload
//   PhysicsWorldContacts  landings, immunity, the seven strongest, movement sounds, the intro tower's fall
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fracture/cell_fracture.h"
#include "physics/physics_reports.h"
#include "physics/physics_world.h"
#include "physics/world_core.h"
#include "physics_fixtures.h"
#include "scene/builders/scenarios.h"
#include "scene/pieces.h"

namespace molvar {
namespace {

using testing::pieceAt;
using testing::stepTimes;

constexpr int kTenSeconds = 600;
// Debris counts as settled below this speed (m/s) when it is not asleep.
constexpr double kSettledSpeed = 0.02;

double length(const Vec3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// A world that records what its callbacks were told, in order.
struct RecordingWorld : PhysicsListener {
  PhysicsWorld world;
  std::vector<ImpactEvent> events;
  std::vector<std::string> calls;  // "added", "removed", "impact"

  RecordingWorld() { world.listen(this); }
  RecordingWorld(const RecordingWorld&) = delete;
  RecordingWorld& operator=(const RecordingWorld&) = delete;
  void impact(const ImpactEvent& event) override {
    events.push_back(event);
    calls.push_back("impact");
  }
  void added(const Piece&, const Pose&, const std::optional<Shard>&) override { calls.push_back("added"); }
  void removed(const std::string&) override { calls.push_back("removed"); }
};

std::vector<Piece> shardPieces(const PhysicsWorld& world) {
  std::vector<Piece> shards;
  for (const Piece& piece : world.snapshot()) {
    if (piece.fragment) shards.push_back(piece);
  }
  return shards;
}

bool settled(const PhysicsWorld& world) {
  for (const Piece& piece : world.snapshot()) {
    if (!piece.sleeping.value_or(false) && length(piece.linear) >= kSettledSpeed) return false;
  }
  return true;
}

Piece restingBlock(const std::string& id = "block") {
  return pieceAt(Shape::block, {0, 0.275, 0}, id);  // the default block is 0.55 m tall
}

TEST(PhysicsWorldHit, SplitsAConcreteBlockIntoItsSevenShardsThatComeToRest) {
  RecordingWorld recorder;
  PhysicsWorld& world = recorder.world;
  BodyEntry& block = *world.core().add(restingBlock());
  recorder.calls.clear();
  const Vec3 struck{0.2, 0.5, 0.41};
  world.core().hit(block, {0, -0.6, -0.8}, 1, struck);

  EXPECT_EQ(world.core().find("block"), nullptr);
  const std::vector<Piece> shards = shardPieces(world);
  ASSERT_EQ(shards.size(), 7u);
  ASSERT_EQ(world.core().shards().count("block"), 1u);
  EXPECT_EQ(world.core().shards().at("block").size(), 7u);
  for (std::size_t j = 0; j < shards.size(); ++j) {
    SCOPED_TRACE(j);
    EXPECT_EQ(shards[j].fragment->source, "block");
    EXPECT_EQ(shards[j].fragment->index, static_cast<int>(j));
    EXPECT_EQ(shards[j].fragment->size, Vec3(1.45, 0.55, 0.83));
    EXPECT_FALSE(shards[j].breakable);
    EXPECT_EQ(shards[j].kind, BodyKind::dynamic);
    EXPECT_EQ(shards[j].material, Material::concrete);
    EXPECT_EQ(shards[j].name, "");
    EXPECT_GT(length(shards[j].linear), 0.5);
  }
  // The piece leaves, its shards arrive, and only then is the break told.
  std::vector<std::string> expected{"removed"};
  expected.insert(expected.end(), 7, "added");
  expected.push_back("impact");
  EXPECT_EQ(recorder.calls, expected);
  ASSERT_EQ(recorder.events.size(), 1u);
  EXPECT_EQ(recorder.events[0], (ImpactEvent{struck, 18, Material::concrete, true, std::nullopt}));

  stepTimes(world, kTenSeconds);
  EXPECT_TRUE(settled(world));
  for (const Piece& shard : shardPieces(world)) {
    EXPECT_GT(shard.position.y, 0) << "a shard fell through the ground";
    EXPECT_LT(shard.position.y, 0.6);
  }
}

TEST(PhysicsWorldHit, PushesWhatDoesNotSplitAndRaisesOneEvent) {
  struct Case {
    const char* name;
    Piece piece;
    double intensity;
    double power;
    double push;  // m/s gained along the direction
  };
  Piece metal = pieceAt(Shape::metal, {0, 3, 0});
  Piece stone = pieceAt(Shape::rock, {0, 3, 0});
  Piece unbreakable = pieceAt(Shape::block, {0, 3, 0});
  unbreakable.breakable = false;
  Piece fixed = pieceAt(Shape::block, {0, 3, 0});
  fixed.kind = BodyKind::fixed;
  Piece crumb = pieceAt(Shape::block, {0, 3, 0});
  crumb.size = {0.016, 0.016, 0.016};  // too small for two shards
  const Case cases[] = {
      {"metal at full strength", metal, 1, 18, 8.64},
      {"metal at none", metal, 0, 0, 1.8},
      {"stone at half strength", stone, 0.5, 9, 5.22},
      {"an unbreakable block", unbreakable, 1, 18, 8.64},
      {"a fixed block too gently to split", fixed, 0.4, 7.2, 0},
      {"a crumb too small to cut", crumb, 1, 18, 8.64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingWorld recorder;
    BodyEntry& entry = *recorder.world.core().add(c.piece);
    // Struck at the centre of mass, so the push gives no spin to spoil the comparison.
    recorder.world.core().hit(entry, {0, 0, 2}, c.intensity, c.piece.position);
    ASSERT_EQ(recorder.events.size(), 1u);
    EXPECT_EQ(recorder.events[0],
              (ImpactEvent{c.piece.position, c.power, c.piece.material, false, std::nullopt}));
    ASSERT_NE(recorder.world.core().find(c.piece.id), nullptr);
    EXPECT_NEAR(recorder.world.core().read(entry).linear.z, c.push, 1e-4);
    EXPECT_NEAR(length(recorder.world.core().read(entry).angular), 0, 1e-6);
  }
}

TEST(PhysicsWorldHit, ABrokenPointStrikesThePieceCentre) {
  RecordingWorld recorder;
  BodyEntry& entry = *recorder.world.core().add(pieceAt(Shape::metal, {1, 2, 3}));
  const double nan = std::nan("");
  recorder.world.core().hit(entry, {nan, 0, 0}, 1, {nan, 0, 0});
  ASSERT_EQ(recorder.events.size(), 1u);
  EXPECT_EQ(recorder.events[0].position, entry.pose.pos);
  EXPECT_EQ(recorder.world.core().read(entry).linear, Vec3(0, 0, 0));  // no direction, no push
}

TEST(PhysicsWorldSplit, AFixedGlassPaneBreaksIntoDynamicShards) {
  RecordingWorld recorder;
  Piece pane = pieceAt(Shape::glass, {0, 0.8, 0}, "pane");
  pane.kind = BodyKind::fixed;
  recorder.world.core().hit(*recorder.world.core().add(pane), {0, 0, -1}, 0.2,
                            {0, 1, 0.05});  // power 3.6 ≥ 2.6
  const std::vector<Piece> shards = shardPieces(recorder.world);
  EXPECT_GE(shards.size(), 2u);
  EXPECT_LE(shards.size(), 9u);
  for (const Piece& shard : shards) {
    EXPECT_EQ(shard.kind, BodyKind::dynamic);
    EXPECT_EQ(shard.material, Material::glass);
  }
  EXPECT_EQ(recorder.world.dynamicCount(), shards.size());
  ASSERT_EQ(recorder.events.size(), 1u);
  EXPECT_TRUE(recorder.events[0].broken);
}

// The piece's own pose goes with it when it is removed for its shards; a split at that pose must still
// report the point it was given.
TEST(PhysicsWorldSplit, ReportsItsPointWhenGivenThePieceOwnPose) {
  RecordingWorld recorder;
  BodyEntry& block = *recorder.world.core().add(restingBlock());
  const Vec3 centre = block.pose.pos;
  ASSERT_TRUE(recorder.world.core().split(block, 40, block.pose.pos, block.pose.pos));
  ASSERT_EQ(recorder.events.size(), 1u);
  EXPECT_EQ(recorder.events[0].position.x, centre.x);
  EXPECT_EQ(recorder.events[0].position.y, centre.y);
  EXPECT_EQ(recorder.events[0].position.z, centre.z);
}

TEST(PhysicsWorldSplit, BreaksTheSamePieceAlikeEveryTime) {
  std::vector<Piece> runs[2];
  for (auto& shards : runs) {
    PhysicsWorld world;
    Piece piece = pieceAt(Shape::block, {0, 2, 0}, "same-block");
    piece.rotation = yawRotation(0.7);
    piece.angular = {0, 1.5, 0};
    world.core().hit(*world.core().add(piece), {1, 0, 0}, 1, {0.5, 2, 0});
    shards = shardPieces(world);
    for (Piece& shard : shards) shard.id.clear();  // only the ids are fresh
  }
  ASSERT_EQ(runs[0].size(), 7u);
  EXPECT_EQ(runs[0], runs[1]);
}

TEST(PhysicsWorldSplit, IsRefusedWithoutRoomForTheShards) {
  struct Case {
    const char* name;
    std::size_t others;
    bool splits;
  };
  const Case cases[] = {{"311 entries leave room for nine shards", 310, true},
                        {"312 entries do not", 311, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingWorld recorder;
    PhysicsWorld& world = recorder.world;
    for (std::size_t i = 0; i < c.others; ++i) {
      Piece filler = pieceAt(
          Shape::cube, {static_cast<double>(i % 20) * 2 - 20, 0.45, 10.0 + static_cast<double>(i / 20) * 2},
          "filler-" + std::to_string(i));
      filler.sleeping = true;
      world.add(filler);
    }
    BodyEntry& block = *world.core().add(restingBlock());
    ASSERT_EQ(world.core().entries().size(), c.others + 1);
    world.core().hit(block, {0, -1, 0}, 1, {0, 0.5, 0});
    ASSERT_EQ(recorder.events.size(), 1u);
    EXPECT_EQ(recorder.events[0].broken, c.splits);
    EXPECT_EQ(world.core().find("block") == nullptr, c.splits);
    EXPECT_EQ(world.core().entries().size(), c.splits ? c.others + 7 : c.others + 1);
    EXPECT_LE(world.core().entries().size(), pieceLimit);
    stepTimes(world, 2);  // the full world keeps stepping
  }
}

TEST(PhysicsWorldSplit, AShardRecreatedFromItsFragmentHasTheSameGeometry) {
  PhysicsWorld world;
  Piece piece = pieceAt(Shape::cylinder, {0, 0.52, 0}, "column");
  world.core().hit(*world.core().add(piece), {1, 0, 0}, 1, {0.38, 0.52, 0});
  stepTimes(world, 30);
  std::vector<Shard> before;
  for (const BodyEntry& entry : world.core().entries()) {
    ASSERT_TRUE(entry.shard.has_value());
    before.push_back(*entry.shard);
  }
  ASSERT_GE(before.size(), 2u);

  const std::vector<Piece> saved = world.snapshot();
  for (int reload = 0; reload < 2; ++reload) {
    SCOPED_TRACE(reload == 0 ? "in the same world" : "in a new world");
    PhysicsWorld fresh;
    PhysicsWorld& target = reload == 0 ? world : fresh;
    target.replaceWorld(saved, {}, kDefaultGravity);
    ASSERT_EQ(target.core().entries().size(), before.size());
    std::size_t j = 0;
    for (const BodyEntry& entry : target.core().entries()) {
      ASSERT_TRUE(entry.shard.has_value());
      EXPECT_EQ(entry.shard->center, before[j].center);
      EXPECT_EQ(entry.shard->size, before[j].size);
      EXPECT_EQ(entry.shard->vertices, before[j].vertices);
      EXPECT_EQ(entry.shard->geometry->indices, before[j].geometry->indices);
      ASSERT_EQ(entry.shard->geometry->vertices.size(), before[j].geometry->vertices.size());
      for (std::size_t v = 0; v < before[j].geometry->vertices.size(); ++v)
        EXPECT_EQ(entry.shard->geometry->vertices[v].position, before[j].geometry->vertices[v].position);
      ++j;
    }
    EXPECT_EQ(target.core().shards().size(), 1u);  // one cut, shared by all its shards
  }
}

// A concrete cube dropped onto the ground: immune when it lands at once, broken when it lands later.
TEST(PhysicsWorldContacts, AHardLandingSplitsOnceImmunityHasPassed) {
  struct Case {
    const char* name;
    double height;
    Vec3 velocity;
    bool breaks;
  };
  const Case cases[] = {
      {"landing within its first steps", 0.6, {0, -14, 0}, false},
      {"landing from ten metres", 10, {0, 0, 0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingWorld recorder;
    Piece cube = pieceAt(Shape::cube, {0, c.height, 0}, "cube");
    cube.linear = c.velocity;
    recorder.world.add(cube);
    stepTimes(recorder.world, 120);
    const bool broke = std::any_of(recorder.events.begin(), recorder.events.end(),
                                   [](const ImpactEvent& event) { return event.broken; });
    EXPECT_EQ(broke, c.breaks);
    EXPECT_EQ(recorder.world.core().find("cube") == nullptr, c.breaks);
    if (c.breaks) {
      const ImpactEvent& broken = *std::find_if(recorder.events.begin(), recorder.events.end(),
                                                [](const ImpactEvent& event) { return event.broken; });
      EXPECT_NEAR(broken.position.y, 0, 0.1);  // at the contact, not the cube's centre
      EXPECT_GT(broken.power, 9);
    }
  }
}

TEST(PhysicsWorldContacts, HandlesOnlyTheSevenStrongestImpactsOfAStep) {
  RecordingWorld recorder;
  PhysicsWorld& world = recorder.world;
  for (int i = 0; i < 10; ++i) {
    Piece cube =
        pieceAt(Shape::metal, {static_cast<double>(i) * 1.5 - 7, 3, 0}, "metal-" + std::to_string(i));
    world.add(cube);
  }
  std::size_t most = 0;
  bool landed = false;
  for (int i = 0; i < 90; ++i) {
    recorder.events.clear();
    world.step();
    most = std::max(most, recorder.events.size());
    landed = landed || !world.core().contacts().empty();
    EXPECT_LE(world.core().contacts().size(), kContactPointLimit);
  }
  EXPECT_TRUE(landed);
  EXPECT_EQ(most, kImpactsPerStep);  // all ten land in one step, seven of them are heard
}

TEST(PhysicsWorldContacts, SlowMetalAndStoneMakeMovementSounds) {
  struct Case {
    const char* name;
    Material material;
    double size;
    int events;
  };
  const Case cases[] = {
      {"the intro's metal sphere scrapes four times a second", Material::metal, 1.02, 4},
      {"a stone sphere rolls", Material::stone, 1.2, 4},
      {"a concrete sphere is silent", Material::concrete, 1.2, 0},
      {"a sphere lighter than the report threshold is silent", Material::metal, 0.6, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingWorld recorder;
    Piece sphere = pieceAt(Shape::sphere, {0, c.size / 2, 0}, "sphere");
    sphere.size = {c.size, c.size, c.size};
    sphere.material = c.material;
    constexpr double kRollingSpeed = 0.8;
    sphere.linear = {kRollingSpeed, 0, 0};
    sphere.angular = {0, 0, -kRollingSpeed / (c.size / 2)};
    recorder.world.add(sphere);
    stepTimes(recorder.world, 60);
    ASSERT_EQ(static_cast<int>(recorder.events.size()), c.events);
    for (const ImpactEvent& event : recorder.events) {
      EXPECT_EQ(event.movement, movementOf(c.material));
      EXPECT_EQ(event.power, kMovementPower);
      EXPECT_FALSE(event.broken);
      EXPECT_NEAR(event.position.y, c.size / 2, 0.02);  // the moving piece's centre
    }
  }
}

TEST(PhysicsWorldContacts, TheIntroSphereRollingRaisesScrapes) {
  const SceneDocument intro = makeScene(Scenario::intro, "intro");
  RecordingWorld recorder;
  PhysicsWorld& world = recorder.world;
  world.replaceWorld(intro.pieces, intro.bonds, intro.gravity);
  stepTimes(world, 60);  // the tower settles first
  const Piece& sphere = intro.pieces.back();
  ASSERT_EQ(sphere.material, Material::metal);
  BodyEntry& entry = *world.core().find(sphere.id);
  // Rolling away from the tower, along −z.
  entry.body->setLinearVelocity(btVector3(0, 0, -0.8f));
  entry.body->setAngularVelocity(btVector3(-0.8f / 0.51f, 0, 0));
  entry.body->activate(true);
  recorder.events.clear();
  stepTimes(world, 60);
  const auto scrapes =
      std::count_if(recorder.events.begin(), recorder.events.end(),
                    [](const ImpactEvent& event) { return event.movement == Movement::scrape; });
  EXPECT_EQ(scrapes, 4);
}

// The intro scene with readable ids, so that every run cuts its pieces alike.
SceneDocument introWithFixedIds() {
  SceneDocument intro = makeScene(Scenario::intro, "intro");
  std::map<std::string, std::string> renamed;
  for (std::size_t i = 0; i < intro.pieces.size(); ++i) {
    renamed[intro.pieces[i].id] = "intro-" + std::to_string(i);
    intro.pieces[i].id = renamed[intro.pieces[i].id];
  }
  for (Bond& bond : intro.bonds) {
    bond.a = renamed.at(bond.a);
    bond.b = renamed.at(bond.b);
  }
  return intro;
}

// The intro tower struck at its foot, its middle and one outer piece broken. Their full-height shards
// carry the tower on, so the debris is cleared as the user would; the tower then leans over the gap,
// falls, snaps its bonds and breaks where it lands.
void bringDownTheIntroTower(PhysicsWorld& world, const SceneDocument& intro) {
  for (const Piece& piece : intro.pieces) world.add(piece);
  for (const Bond& bond : intro.bonds) world.connect(bond);
  stepTimes(world, 30);
  for (std::size_t row = 0; row < 2; ++row) {
    BodyEntry& foot = *world.core().find(intro.pieces[row].id);
    world.core().hit(foot, {0, 0, -1}, 1, foot.pose.pos);
  }
  stepTimes(world, 10);
  world.clearDebris();
}

TEST(PhysicsWorldContacts, TheIntroTowerLosingItsFootComesDownInPieces) {
  const SceneDocument intro = introWithFixedIds();
  PhysicsWorld world;
  std::size_t breaks = 0;
  PhysicsReports reports;
  reports.onImpact = [&breaks](const ImpactEvent& event) { breaks += event.broken ? 1 : 0; };
  world.listen(&reports);
  bringDownTheIntroTower(world, intro);
  EXPECT_EQ(breaks, 2u);
  EXPECT_EQ(world.bonds().size(), 2u);  // the foot's middle piece took its bond with it
  const std::size_t standing = world.core().entries().size();

  stepTimes(world, kTenSeconds);
  EXPECT_LT(world.bonds().size(), 2u);  // the landing snapped at least one more
  EXPECT_GT(breaks, 2u);
  EXPECT_GT(world.core().entries().size(), standing);
  const double topCourse = intro.pieces[28].position.y;
  for (const Piece& piece : world.snapshot()) {
    EXPECT_GT(piece.position.y, 0) << "a piece fell through the ground";
    if (!piece.fragment) {
      EXPECT_LT(piece.position.y, topCourse - 1);  // nothing whole is left standing high
    }
  }
}

// A heap of a hundred shards and blocks is one island whose contacts do not fully converge: shards rock
// and creep, and Bullet's own sleeping rule alone would never send it to sleep.
TEST(PhysicsWorldContacts, TheFallenIntroTowerSettlesWithinTenSeconds) {
  const SceneDocument intro = introWithFixedIds();
  PhysicsWorld world;
  bringDownTheIntroTower(world, intro);
  stepTimes(world, kTenSeconds);
  EXPECT_TRUE(settled(world));
}

}  // namespace
}  // namespace molvar
