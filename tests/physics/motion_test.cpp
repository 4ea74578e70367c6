// Textbook motions against their formulas:
//   PhysicsTextbook   a table of small scenes, each measuring one figure: free fall, sliding to a stop,
//                     inclines on a tilted box and on the ramp just below and above the angle their
//                     friction holds, rolling, rebound from drop heights that strike at every point of a
//                     step
//   PhysicsSupport    bodies whose support goes away fall freely however long they rested: a toppling
//                     column, a released piece, a removed prop
//   PhysicsMomentum   a strike's momentum goes only where the ground's friction takes it; the shards of a
//                     split weigh what the piece did
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "physics/physics_world.h"
#include "physics/world_core.h"
#include "physics_fixtures.h"
#include "scene/catalogue.h"
#include "scene/pieces.h"

namespace molvar {
namespace {

using testing::stepTimes;

constexpr int kStepsPerSecond = 60;
constexpr double kG = kDefaultGravity;
constexpr double kDegree = 3.14159265358979 / 180;
// Bullet takes a share of every velocity away each second: v' = v (1 − 0.06)^t.
const double kLinearDampingRate = -std::log(1 - 0.06);
const double kAngularDampingRate = -std::log(1 - 0.15);

Piece pieceOf(Shape shape, Vec3 position, const std::string& id, Material material,
              BodyKind kind = BodyKind::dynamic, std::optional<Vec3> size = std::nullopt,
              Quat rotation = {}) {
  PieceOverrides overrides;
  overrides.id = id;
  overrides.material = material;
  overrides.kind = kind;
  overrides.size = size;
  overrides.rotation = rotation;
  overrides.breakable = false;
  return makePiece(shape, position, overrides);
}

Quat aboutZ(double angle) { return {0, 0, std::sin(angle / 2), std::cos(angle / 2)}; }

// Contacts take the mean of their two materials' coefficients.
double friction(Material a, Material b) {
  return (materialTable(a).friction + materialTable(b).friction) / 2;
}
double friction(Material a) { return (materialTable(a).friction + kGroundFriction) / 2; }

bool asleep(const PhysicsWorld& world, const std::string& id) {
  return world.core().read(*world.core().find(id)).sleeping.value_or(false);
}

// Distance covered in t seconds from rest under a constant acceleration a, with Bullet's linear damping.
double dampedTravel(double a, double t) {
  const double k = kLinearDampingRate;
  return a / k * (t - (1 - std::exp(-k * t)) / k);
}

// One textbook case: a scene, the figure it measures, and the formula's value with its tolerance.
struct TextbookCase {
  std::string name;
  std::string formula;
  std::function<double()> measure;
  double expected = 0;
  double tolerance = 0;
};

// A cube dropped with its lowest face h metres above the ground: the time until it lands.
TextbookCase freeFall(double h) {
  const auto measure = [h] {
    PhysicsWorld world;
    const BodyEntry& cube =
        *world.core().add(pieceOf(Shape::cube, {0, h + 0.45, 0}, "cube", Material::concrete));
    int steps = 0;
    while (cube.pose.pos.y > 0.45 + 0.001 && steps < 10 * kStepsPerSecond) {
      world.step();
      ++steps;
    }
    return steps / double(kStepsPerSecond);
  };
  return {"free fall from " + std::to_string(h) + " m", "t = sqrt(2h / g)", measure, std::sqrt(2 * h / kG),
          1.5 / kStepsPerSecond};
}

// A block set sliding over the ground: where it stops.
TextbookCase slideToAStop(double speed) {
  const auto measure = [speed] {
    PhysicsWorld world;
    Piece block = pieceOf(Shape::block, {0, 0.275 + 0.0001, 0}, "block", Material::concrete);
    block.linear = {speed, 0, 0};
    const BodyEntry& entry = *world.core().add(block);
    stepTimes(world, 3 * kStepsPerSecond);
    return entry.pose.pos.x;
  };
  // v^2 / (2 mu g) with Bullet's damping; a fixed step that moves by each step's end velocity stops
  // half a step's travel short of it.
  const double k = kLinearDampingRate;
  const double braking = friction(Material::concrete) * kG;
  const double damped = speed / k - braking / (k * k) * std::log(1 + k * speed / braking);
  const double expected = damped - speed / kStepsPerSecond / 2;
  return {"slide from " + std::to_string(speed) + " m/s", "d = v^2 / (2 mu g), damped, less half a step",
          measure, expected, 0.02 * expected};
}

enum class Slope { box, ramp };

struct SlopeRun {
  double travel = 0;   // down the slope
  double deepest = 0;  // that the block's face sank below the slope's
};

// A glass block let go on a fixed glass slope of `slope` radians, `length` metres long: how far it
// travels down the slope in `seconds`, and how deep it sinks into it. On a long slope it starts near the
// top.
SlopeRun slopeRun(Slope kind, double slope, double seconds, double length = 8) {
  PhysicsWorld world;
  const Vec3 normal{-std::sin(slope), std::cos(slope), 0};
  const Vec3 downhill{-std::cos(slope), -std::sin(slope), 0};
  Vec3 surface;  // a point of the slope's face, below where the block starts
  if (kind == Slope::ramp) {
    const Vec3 size{length, length * std::tan(slope),
                    3};  // its sloping face rises along x through its centre
    world.add(pieceOf(Shape::ramp, {0, size.y / 2, 0}, "slope", Material::glass, BodyKind::fixed, size));
    surface = {0, size.y / 2, 0};
  } else {
    const Vec3 centre{0, 3, 0};
    world.add(pieceOf(Shape::block, centre, "slope", Material::glass, BodyKind::fixed, Vec3{length, 0.3, 3},
                      aboutZ(slope)));
    surface = centre + normal * 0.15;
  }
  const Vec3 start = surface - downhill * std::max(2.0, 0.45 * length) + normal * (0.275 + 0.0005);
  const BodyEntry& block = *world.core().add(
      pieceOf(Shape::block, start, "block", Material::glass, BodyKind::dynamic, std::nullopt, aboutZ(slope)));
  SlopeRun run;
  for (int step = 0; step < static_cast<int>(seconds * kStepsPerSecond); ++step) {
    world.step();
    run.deepest = std::max(run.deepest, 0.275 - glm::dot(block.pose.pos - surface, normal));
  }
  run.travel = glm::dot(block.pose.pos - start, downhill);
  return run;
}

TextbookCase incline(Slope kind, double degrees) {
  constexpr double kSeconds = 3;
  const double mu = friction(Material::glass, Material::glass);
  const double slope = std::atan(mu) + degrees * kDegree;
  const double a = kG * (std::sin(slope) - mu * std::cos(slope));
  const double expected = a > 0 ? dampedTravel(a, kSeconds) : 0;
  const std::string name = std::string(kind == Slope::ramp ? "ramp" : "tilted box") + " at atan mu " +
                           (degrees > 0 ? "+ " : "- ") + std::to_string(std::abs(degrees)) + " deg";
  return {name, "x = a t^2 / 2, a = g (sin θ − mu cos θ), damped; 0 where friction holds",
          [=] { return slopeRun(kind, slope, kSeconds).travel; }, expected, std::max(0.01, 0.08 * expected)};
}

// Long slides: a block picks up speed for seconds over a long ramp's face as over a tilted box's, and
// neither catches on the face along the way.
TextbookCase longSlide(Slope kind, double length) {
  constexpr double kSeconds = 4;
  constexpr double kOver = 4;  // degrees past atan mu
  const double mu = friction(Material::glass, Material::glass);
  const double slope = std::atan(mu) + kOver * kDegree;
  const double expected = dampedTravel(kG * (std::sin(slope) - mu * std::cos(slope)), kSeconds);
  const std::string name = std::string(kind == Slope::ramp ? "ramp" : "tilted box") + " " +
                           std::to_string(length) + " m long, at atan mu + 4 deg";
  return {name, "x = a t^2 / 2, a = g (sin θ − mu cos θ), damped",
          [=] { return slopeRun(kind, slope, kSeconds, length).travel; }, expected, 0.03 * expected};
}

// A metal ball set moving without spin: friction turns its slide into rolling at 5/7 of its speed, which
// damping then slows.
TextbookCase rollingBall(double speed) {
  constexpr double kSeconds = 1;
  const auto measure = [speed] {
    PhysicsWorld world;
    Piece ball = pieceOf(Shape::sphere, {0, 0.45 + 0.0001, 0}, "ball", Material::metal);
    ball.linear = {speed, 0, 0};
    const BodyEntry& entry = *world.core().add(ball);
    stepTimes(world, static_cast<int>(kSeconds * kStepsPerSecond));
    return world.core().read(entry).linear.x;
  };
  const double mu = friction(Material::metal);
  const double slipping = 2 * speed / (7 * mu * kG);
  // A rolling ball's momentum and spin are damped together: rate (kl + (2/5) ka) / (7/5).
  const double rate = (kLinearDampingRate + 0.4 * kAngularDampingRate) / 1.4;
  const double expected = 5.0 / 7.0 * speed * std::exp(-rate * (kSeconds - slipping));
  return {"rolling from " + std::to_string(speed) + " m/s", "v = 5/7 v0, damped", measure, expected,
          0.03 * expected};
}

enum class Floor { ground, metalPlate };

// A metal piece dropped with its lowest point h metres above the floor: how high it rises again. The
// contact's restitution e is the mean of the two materials' rebounds; the ground's is 0.
TextbookCase rebound(Shape shape, Floor floor, double h) {
  const double plate = floor == Floor::metalPlate ? 0.5 : 0;
  const double e =
      (materialTable(Material::metal).rebound +
       (floor == Floor::metalPlate ? materialTable(Material::metal).rebound : kGroundRestitution)) /
      2;
  const auto measure = [=] {
    PhysicsWorld world;
    if (plate > 0) {
      world.add(pieceOf(Shape::metal, {0, plate / 2, 0}, "plate", Material::metal, BodyKind::fixed,
                        Vec3{4, plate, 4}));
    }
    const double half = shapeDefaults(shape).size.y / 2;
    const BodyEntry& body =
        *world.core().add(pieceOf(shape, {0, plate + h + half, 0}, "dropped", Material::metal));
    bool bounced = false;
    double highest = -1;
    for (int step = 0; step < 4 * kStepsPerSecond; ++step) {
      const double before = body.pose.pos.y;
      world.step();
      const double now = body.pose.pos.y;
      if (!bounced) {
        bounced = now > before;
      } else if (now < before) {
        break;
      }
      if (bounced) highest = std::max(highest, now);
    }
    return highest - plate - half;
  };
  const std::string name = std::string(keyOf(shape)) + " rebounding from " + std::to_string(h) +
                           " m on the " + (floor == Floor::metalPlate ? "metal plate" : "ground");
  return {name, "h' = e^2 h", measure, e * e * h, 0.06 * e * e * h};
}

std::vector<TextbookCase> textbookCases() {
  std::vector<TextbookCase> cases{freeFall(1), freeFall(5), slideToAStop(3), slideToAStop(5)};
  for (Slope kind : {Slope::box, Slope::ramp}) {
    for (double degrees : {-2.0, -1.0, 1.0, 2.0}) cases.push_back(incline(kind, degrees));
    for (double length : {20.0, 40.0}) cases.push_back(longSlide(kind, length));
  }
  cases.push_back(rollingBall(2));
  // Drop heights a tenth of a metre apart strike at every point within a step.
  for (int tenths = 10; tenths <= 20; ++tenths) {
    cases.push_back(rebound(Shape::sphere, Floor::ground, tenths / 10.0));
    cases.push_back(rebound(Shape::sphere, Floor::metalPlate, tenths / 10.0));
    cases.push_back(rebound(Shape::metal, Floor::metalPlate, tenths / 10.0));
  }
  return cases;
}

TEST(PhysicsTextbook, MotionsFollowTheirFormulas) {
  for (const TextbookCase& c : textbookCases()) {
    SCOPED_TRACE(c.name + ": " + c.formula);
    EXPECT_NEAR(c.measure(), c.expected, c.tolerance);
  }
}

// The ramp's sloping face carries a block as a tilted box's top face does: on its whole face, without
// sinking in, whether the block rests or slides.
TEST(PhysicsTextbook, ABlockOnARampSinksNoDeeperThanOnATiltedBox) {
  constexpr double kMostSinking = 0.004;  // metres: the contacts' own give
  const double limit = std::atan(friction(Material::glass, Material::glass));
  for (double degrees : {-2.0, 2.0}) {
    SCOPED_TRACE(degrees);
    const SlopeRun box = slopeRun(Slope::box, limit + degrees * kDegree, 3);
    const SlopeRun ramp = slopeRun(Slope::ramp, limit + degrees * kDegree, 3);
    EXPECT_LE(box.deepest, kMostSinking);
    EXPECT_LE(ramp.deepest, kMostSinking);
    EXPECT_NEAR(ramp.travel, box.travel, std::max(0.01, 0.03 * box.travel));
  }
}

// A body resting where friction holds it comes to rest and sleeps; only the aid's patience delays it.
TEST(PhysicsTextbook, ABlockOnASlopeThatFrictionHoldsFallsAsleep) {
  PhysicsWorld world;
  const double slope = std::atan(friction(Material::glass, Material::glass)) - 2 * kDegree;
  const Vec3 normal{-std::sin(slope), std::cos(slope), 0};
  world.add(pieceOf(Shape::block, {0, 3, 0}, "slope", Material::glass, BodyKind::fixed, Vec3{8, 0.3, 3},
                    aboutZ(slope)));
  world.add(pieceOf(Shape::block, Vec3{0, 3, 0} + normal * (0.15 + 0.275 + 0.0005), "block", Material::glass,
                    BodyKind::dynamic, std::nullopt, aboutZ(slope)));
  stepTimes(world, 3 * kStepsPerSecond);
  EXPECT_TRUE(asleep(world, "block"));
}

int sleepingOutOfTouch(PhysicsWorld& world) {
  btDispatcher& dispatcher = *world.core().world().dynamics().getDispatcher();
  int floating = 0;
  for (const BodyEntry& entry : world.core().entries()) {
    if (!asleep(world, entry.data.id)) continue;
    bool touching = false;
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
      const btPersistentManifold& manifold = *dispatcher.getManifoldByIndexInternal(i);
      if (manifold.getBody0() != entry.body.get() && manifold.getBody1() != entry.body.get()) continue;
      for (int p = 0; p < manifold.getNumContacts(); ++p)
        touching |= manifold.getContactPoint(p).getDistance() < 0.01;
    }
    floating += touching ? 0 : 1;
  }
  return floating;
}

// Wooden cubes and metal balls stacked alternately, each level a little further out: the column stands
// for a second or two, then topples. Every piece ends on the floor, or on a piece that lies on it, and
// none is left asleep in the air.
TEST(PhysicsSupport, ATopplingColumnComesDownWithNothingLeftInTheAir) {
  constexpr int kLevels = 8;
  for (double offset : {0.002, 0.005, 0.008, 0.02}) {
    SCOPED_TRACE(offset);
    PhysicsWorld world;
    for (int level = 0; level < kLevels; ++level) {
      const bool ball = level % 2 == 1;
      const double y = level * 0.902 + 0.451;
      world.add(pieceOf(ball ? Shape::sphere : Shape::cube, {offset * level, y, 0},
                        std::string(1, static_cast<char>('a' + level)),
                        ball ? Material::metal : Material::wood));
    }
    stepTimes(world, 20 * kStepsPerSecond);
    for (const BodyEntry& entry : world.core().entries()) {
      EXPECT_LT(entry.pose.pos.y, 0.45 + 0.9 + 0.01) << entry.data.id << " is not down";
    }
    EXPECT_EQ(sleepingOutOfTouch(world), 0);
  }
}

// A cube hung from a fixed block by a bond, its side against a standing pillar that a held piece keeps
// awake: it rests for two seconds, steady, and then its bond is released.
TEST(PhysicsSupport, APieceReleasedFromItsBondFallsFreely) {
  PhysicsWorld world;
  world.add(pieceOf(Shape::cube, {0, 3.35, 0}, "anchor", Material::concrete, BodyKind::fixed));
  world.add(pieceOf(Shape::cube, {0, 2.449, 0}, "hung", Material::concrete));
  ASSERT_TRUE(world.connect({"anchor", "hung", 100}));
  world.add(pieceOf(Shape::cube, {0.9, 1.45, 0}, "pillar", Material::concrete, BodyKind::dynamic,
                    Vec3{0.9, 2.9, 0.9}));
  BodyEntry& held = *world.core().add(pieceOf(Shape::cube, {1.8, 0.45, 0}, "held", Material::concrete));
  ASSERT_TRUE(world.core().startGrab(held, held.pose.pos));
  stepTimes(world, 2 * kStepsPerSecond);
  ASSERT_GE(Steadying::slowSteps(*world.core().find("hung")->body),
            world.core().world().steadying().settings().patience);
  world.releaseBonds("hung");
  const double before = world.core().find("hung")->pose.pos.y;
  constexpr double kSeconds = 0.6;
  stepTimes(world, static_cast<int>(kSeconds * kStepsPerSecond));
  const double fallen = before - world.core().find("hung")->pose.pos.y;
  EXPECT_NEAR(fallen, kG * kSeconds * kSeconds / 2, 0.03);  // y = g t^2 / 2
}

// A cube asleep on a dynamic block standing on a fixed shelf: removing the block leaves it in the air,
// and it falls.
TEST(PhysicsSupport, ABodyWhoseSupportIsRemovedFalls) {
  PhysicsWorld world;
  world.add(pieceOf(Shape::cube, {0, 1, 0}, "shelf", Material::concrete, BodyKind::fixed, Vec3{2, 2, 2}));
  world.add(pieceOf(Shape::cube, {0, 2.451, 0}, "prop", Material::concrete));
  world.add(pieceOf(Shape::cube, {0, 3.353, 0}, "top", Material::concrete));
  stepTimes(world, 3 * kStepsPerSecond);
  ASSERT_TRUE(asleep(world, "top"));
  world.remove("prop");
  const double before = world.core().find("top")->pose.pos.y;
  stepTimes(world, kStepsPerSecond / 4);
  EXPECT_NEAR(before - world.core().find("top")->pose.pos.y, kG / 32, 0.02);  // y = g t^2 / 2 over 0.25 s
}

double momentumAlongX(const PhysicsWorld& world) {
  double momentum = 0;
  for (const BodyEntry& entry : world.core().entries()) {
    if (entry.dynamic()) momentum += entry.body->getLinearVelocity().x() / entry.body->getInvMass();
  }
  return momentum;
}

// The impulse along x that the ground's contacts gave the bodies in the latest step: its friction.
double groundFrictionAlongX(PhysicsWorld& world) {
  const btCollisionObject& ground = world.core().world().ground();
  btDispatcher& dispatcher = *world.core().world().dynamics().getDispatcher();
  double impulse = 0;
  for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
    const btPersistentManifold& manifold = *dispatcher.getManifoldByIndexInternal(i);
    if (manifold.getBody0() != &ground && manifold.getBody1() != &ground) continue;
    const double side = manifold.getBody0() == &ground ? -1 : 1;  // the impulse on the other body
    for (int p = 0; p < manifold.getNumContacts(); ++p) {
      const btManifoldPoint& point = manifold.getContactPoint(p);
      impulse += side * (point.m_lateralFrictionDir1.x() * point.m_appliedImpulseLateral1 +
                         point.m_lateralFrictionDir2.x() * point.m_appliedImpulseLateral2);
    }
  }
  return impulse;
}

// A metal ball rolling at speed into a row of three concrete cubes: in the step it strikes, the row and
// the ball lose as much momentum as the ground's friction takes and no more. (Its spin drags the struck
// cube down into the ground, so that friction takes far more than the cubes' weight alone would let it.)
TEST(PhysicsMomentum, AStrikeLosesOnlyWhatTheGroundsFrictionTakes) {
  for (double speed : {12.0, 20.0, 30.0}) {
    SCOPED_TRACE(speed);
    PhysicsWorld world;
    for (int i = 0; i < 3; ++i) {
      world.add(pieceOf(Shape::cube, {0.905 * i, 0.4505, 0}, std::string(1, static_cast<char>('a' + i)),
                        Material::concrete));
    }
    Piece ball = pieceOf(Shape::sphere, {-8, 0.4505, 0}, "ball", Material::metal);
    ball.linear = {speed, 0, 0};
    ball.angular = {0, 0, -speed / 0.45};
    world.add(ball);
    bool struck = false;
    for (int step = 0; step < 2 * kStepsPerSecond && !struck; ++step) {
      const double before = momentumAlongX(world);
      world.step();
      struck = world.core().find("a")->body->getLinearVelocity().x() > 0.5;
      const double lost = before - momentumAlongX(world);
      const double damped = before * (1 - std::pow(1 - 0.06, 1.0 / kStepsPerSecond));
      EXPECT_NEAR(lost, -groundFrictionAlongX(world) + damped, 0.02 * before) << "step " << step;
    }
    EXPECT_TRUE(struck);
  }
}

// The shards of a split weigh what the piece did, so they carry its momentum on (each with the
// piece's velocity at its place, plus its scatter).
TEST(PhysicsMomentum, TheShardsOfASplitWeighWhatThePieceDid) {
  for (Shape shape : {Shape::cube, Shape::block, Shape::cylinder, Shape::panel}) {
    SCOPED_TRACE(keyOf(shape));
    PhysicsWorld world;
    Piece piece = pieceOf(shape, {0, 3, 0}, "piece", Material::concrete);
    piece.breakable = true;
    BodyEntry& entry = *world.core().add(piece);
    const double mass = 1 / entry.body->getInvMass();
    const Vec3 centre = entry.pose.pos;  // the entry goes with the split
    ASSERT_TRUE(world.core().split(entry, 20, {0, 0, 0}, centre));
    double shards = 0;
    for (const BodyEntry& shard : world.core().entries()) shards += 1 / shard.body->getInvMass();
    // The cells are cut from the piece's mesh, whose bevels and facets its collider does not have.
    EXPECT_NEAR(shards, mass, 0.03 * mass);
  }
}

}  // namespace
}  // namespace molvar
