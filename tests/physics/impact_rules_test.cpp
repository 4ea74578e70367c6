/*
 * Checks the arithmetic that turns a contact or a tool strike into impact power, movement sounds,
 * pushes, splits and flying shards, calling the rules directly without building a physics world.
 * Many tests walk a table of named cases whose inputs sit at or near a limit, so a moved threshold
 * fails under the name of its case. The later tests follow a strike onward: the strongest
 * candidates are picked, then a broken piece's shards get positions and velocities. The tests
 * share no mutable state and can run in any order.
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/seeded_random.h"
#include "physics/impact_rules.h"
#include "scene/pieces.h"

namespace molvar {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Compares axis by axis, so a failure names the component that is off. A NaN component fails too,
// since no comparison with NaN holds.
void expectNear(const Vec3& actual, const Vec3& expected, double tolerance = 1e-12) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The expected figures follow impulse / sqrt(max(mass, 0.1156)) * 2.25. With impulse 4 and mass 4
// that is 4 / 2 * 2.25 = 4.5; with mass 0 the floor's root, 0.34, is the divisor.
TEST(ImpactPower, WeighsTheImpulseByTheRootOfTheMass) {
  struct Case {
    const char* name;
    double impulse;
    double mass;
    double power;
  };
  const Case cases[] = {
      {"a dynamic body of mass 1", 4, 1, 9},
      {"a light body counts as 0.1156", 0.34, 0.04, 2.25},
      {"exactly at the mass floor", 0.34, 0.1156, 2.25},
      {"a fixed body weighs 0.9", 1.1, kNonDynamicMass, 1.1 / std::sqrt(0.9) * 2.25},
      {"a heavy body gets less from the same impulse", 4, 4, 4.5},
      {"a massless body does not divide by zero", 1, 0, 1 / 0.34 * 2.25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(impactPower(c.impulse, c.mass), c.power, 1e-12);
  }
}

TEST(ImpactFloors, SoftContactsNeverDamage) {
  struct Case {
    const char* name;
    Vec3 relative;
    double impulse;
    bool soft;
  };
  // A contact must clear both floors to count as hard, so the second and third cases each sit near
  // one floor while the other is passed. In the last case the magnitudes add up to 1.6; a signed
  // sum would be 0 and the contact would wrongly count as soft.
  const Case cases[] = {
      {"1 m/s never damages, whatever the impulse", {1, 0, 0}, 1000, true},
      {"just above the speed floor", {0, -1.09, 0}, 0.18, false},
      {"a hard approach below the impulse floor", {0, -5, 0}, 0.179, true},
      {"speed summed over the axes", {0.8, -0.8, 0}, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(softContact(c.relative, c.impulse), c.soft);
  }
}

TEST(ImpactFloors, MovementIsHeardOnTheCadenceWhenSlowAndLevel) {
  struct Case {
    const char* name;
    long long steps;
    Vec3 relative;
    double impulse;
    bool due;
  };
  // The last three cases use step 30, which is on the cadence of 15, so their refusal can only
  // come from the speed, the vertical motion or the impulse.
  const Case cases[] = {
      {"rolling at 0.8 m/s on the 15th step", 15, {0.8, 0, 0}, 0.4, true},
      {"between the cadence's steps", 16, {0.8, 0, 0}, 0.4, false},
      {"the very first multiple", 0, {0.8, 0, 0}, 0.4, true},
      {"too slow", 30, {0.5, 0, 0}, 0.4, false},
      {"bouncing rather than rolling", 30, {0.8, 0.35, 0}, 0.4, false},
      {"too light a touch", 30, {0.8, 0, 0}, 0.045, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(movementDue(c.steps, c.relative, c.impulse), c.due);
  }
  EXPECT_EQ(movementOf(Material::metal), Movement::scrape);
  EXPECT_EQ(movementOf(Material::stone), Movement::roll);
  for (Material silent :
       {Material::concrete, Material::brick, Material::wood, Material::glass, Material::ceramic})
    EXPECT_FALSE(movementOf(silent).has_value());
}

TEST(ImpactDirection, PushesTheFirstBodyBackAndTheSecondAlong) {
  expectNear(pushDirection({0, -4, 0}, true), {0, 1, 0});
  expectNear(pushDirection({0, -4, 0}, false), {0, -1, 0});
  expectNear(pushDirection({0, 0, 0}, true), {0, 0, 0});
  // Normalising a broken vector would spread NaN into the body's velocity; the rule gives no push
  // instead.
  expectNear(pushDirection({kNaN, 0, 0}, false), {0, 0, 0});
}

TEST(ImpactTool, PowerAndPushFollowTheIntensity) {
  struct Case {
    const char* name;
    double intensity;
    double power;
    double push;
  };
  // Power is 18 times the intensity held to 0..1, and push is 1.8 + 0.38 * power: half strength
  // gives 9, then 1.8 + 3.42 = 5.22. Even a strike without power keeps the base push of 1.8.
  const Case cases[] = {
      {"full strength", 1, 18, 8.64},
      {"half strength", 0.5, 9, 5.22},
      {"none", 0, 0, 1.8},
      {"beyond full is held at full", 3, 18, 8.64},
      {"below none is held at none", -1, 0, 1.8},
      {"a broken intensity strikes gently", kNaN, 0, 1.8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(hitPower(c.intensity), c.power, 1e-12);
    EXPECT_NEAR(hitPush(hitPower(c.intensity)), c.push, 1e-12);
  }
}

TEST(SplitRule, NeedsABreakableWholePieceEnoughPowerAndRoom) {
  const Piece concrete = makePiece(Shape::block, {0, 1, 0});
  Piece stone = makePiece(Shape::rock, {0, 1, 0});
  Piece metal = makePiece(Shape::metal, {0, 1, 0});
  // Set so that the refusal below comes from the material and not from this flag.
  metal.breakable = true;
  Piece unbreakable = concrete;
  unbreakable.breakable = false;
  Piece shard = concrete;
  shard.fragment = Fragment{"source", 0, Shape::block, {1, 1, 1}};
  Piece glass = makePiece(Shape::glass, {0, 1, 0});
  glass.kind = BodyKind::fixed;

  struct Case {
    const char* name;
    Piece piece;
    double power;
    std::size_t entries;
    bool splits;
  };
  // The entries column is the number of entries already present: 311 plus nine shards makes 320,
  // which still fits, while 312 would make 321.
  const Case cases[] = {
      {"concrete at its threshold", concrete, 9, 1, true},
      {"concrete just below it", concrete, 8.99, 1, false},
      {"stone at half the tool's strength", stone, 9, 1, false},
      {"stone at full strength", stone, 18, 1, true},
      {"metal never splits", metal, 100, 1, false},
      {"an unbreakable piece", unbreakable, 100, 1, false},
      {"a shard never splits again", shard, 100, 1, false},
      {"a fixed glass pane splits too", glass, 2.6, 1, true},
      {"room for nine shards at 311 entries", concrete, 18, 311, true},
      {"no room at 312 entries", concrete, 18, 312, false},
      {"a broken power", concrete, kNaN, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(canSplit(c.piece, c.power, c.entries), c.splits);
  }
}

TEST(CandidateTable, KeepsTheStrongestImpactPerBody) {
  // Each offer carries its own direction and point, so the checks below can tell which one was
  // kept, not just its power.
  CandidateTable<int> table;
  table.offer(1, {5, {1, 0, 0}, {0, 0, 0}});
  table.offer(1, {4, {0, 1, 0}, {1, 1, 1}});  // weaker: the first stays
  table.offer(2, {3, {0, 0, 1}, {2, 2, 2}});
  table.offer(2, {3, {1, 0, 0}, {3, 3, 3}});  // equal: the first stays
  table.offer(2, {6, {0, 1, 0}, {4, 4, 4}});  // stronger: replaces
  ASSERT_EQ(table.size(), 2u);
  const auto best = table.strongest(kImpactsPerStep);
  ASSERT_EQ(best.size(), 2u);
  EXPECT_EQ(best[0].first, 2);
  EXPECT_EQ(best[0].second.point, Vec3(4, 4, 4));
  EXPECT_EQ(best[1].first, 1);
  EXPECT_EQ(best[1].second.dir, Vec3(1, 0, 0));
}

TEST(CandidateTable, TakesTheSevenStrongestAndKeepsTheOrderOfEqualPowers) {
  CandidateTable<int> table;
  const double powers[] = {2, 9, 4, 9, 1, 7, 3, 8, 5, 6};
  for (int body = 0; body < 10; ++body) table.offer(body, {powers[body], {0, 0, 0}, {0, 0, 0}});
  std::vector<int> bodies;
  for (const auto& [body, candidate] : table.strongest(kImpactsPerStep)) bodies.push_back(body);
  // Bodies 1 and 3 tie at 9 and stay in the order they were offered; then come 8, 7, 6, 5 and 4.
  // Bodies 6, 0 and 4, with powers 3, 2 and 1, fall outside the seven.
  EXPECT_EQ(bodies, (std::vector<int>{1, 3, 7, 5, 9, 8, 2}));
}

TEST(Rotation, TurnsVectorsByTheQuaternion) {
  expectNear(rotate(Quat{}, {1, 2, 3}), {1, 2, 3});
  expectNear(rotate(yawRotation(M_PI / 2), {1, 0, 0}), {0, 0, -1});
  // Components are x, y, z, w and hold half the angle, so the sine and cosine of 45 degrees make a
  // quarter turn, which takes y to z.
  const Quat aboutX{std::sin(M_PI / 4), 0, 0, std::cos(M_PI / 4)};
  expectNear(rotate(aboutX, {0, 1, 0}), {0, 0, 1});
}

TEST(ShardScatter, LaunchesEachShardFromItsPlaceWithTheSeededBurst) {
  Piece piece = makePiece(Shape::block, {1, 2, 3});
  piece.id = "scatter-seed";
  piece.rotation = yawRotation(M_PI / 2);
  piece.linear = {0.5, 0, 0};
  piece.angular = {0, 2, 0};
  const std::vector<Vec3> centers{{0.4, 0, 0}, {0, 0, 0}};
  const Vec3 strike{0, 0, 1};
  const double power = 18;  // k = clamp(2.34, 0.7, 3.8)
  const auto launches = scatterShards(piece, centers, power, strike);
  ASSERT_EQ(launches.size(), 2u);

  // Seeded with the piece's id, this generator repeats the draws of scatterShards. The draws must
  // be taken in the order of the centres, or the expected outward share no longer matches.
  SeededRandom random("scatter-seed");
  const double k = 18 * 0.13;
  // The first centre turns to (0, 0, -0.4); spinning about y at 2 rad/s, that point moves at (-0.8, 0, 0).
  const double outward = 0.55 + 0.45 * random.next();
  expectNear(launches[0].position, {1, 2, 2.6});
  expectNear(launches[0].velocity,
             Vec3{0.5, 0, 0} + Vec3{-0.8, 0, 0} + (Vec3{0, 0, -1} * outward + strike * 0.7) * k);
  // A shard at the centre has no outward share, yet still draws its number.
  random.next();
  expectNear(launches[1].position, {1, 2, 3});
  expectNear(launches[1].velocity, Vec3{0.5, 0, 0} + strike * 0.7 * k);

  // A second call gives the same burst because the draws start afresh from the id, not from where
  // the last call stopped.
  EXPECT_EQ(scatterShards(piece, centers, power, strike)[0].velocity, launches[0].velocity);
}

TEST(ShardScatter, HoldsTheBurstBetweenItsBounds) {
  Piece piece = makePiece(Shape::block, {0, 0, 0});
  const std::vector<Vec3> centre{{0, 0, 0}};
  const Vec3 strike{1, 0, 0};
  // A centre at the origin of a resting piece leaves only the strike's share, 0.7 * k. Power 0
  // would give k = 0 but is raised to 0.7, and power 100 would give 13 but is cut to 3.8.
  EXPECT_NEAR(scatterShards(piece, centre, 0, strike)[0].velocity.x, 0.7 * 0.7, 1e-12);
  EXPECT_NEAR(scatterShards(piece, centre, 100, strike)[0].velocity.x, 0.7 * 3.8, 1e-12);
  EXPECT_EQ(scatterShards(piece, centre, 18, {kNaN, 0, 0})[0].velocity, Vec3(0, 0, 0));
}

}  // namespace
}  // namespace molvar
