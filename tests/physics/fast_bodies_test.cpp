// Fast bodies against what they strike: a shot of every size and speed the sandbox can give, against thin
// walls fixed and loose, reaches the surface, rebounds with the pair's restitution and raises its impact
// at the power its impulse carries; nothing passes through, nothing stops short.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "physics/physics_reports.h"
#include "physics/physics_world.h"
#include "physics/world_core.h"
#include "physics_fixtures.h"
#include "scene/catalogue.h"
#include "scene/pieces.h"

namespace molvar {
namespace {

constexpr double kPi = 3.14159265358979;
constexpr double kWallHeight = 3;
constexpr double kShotHeight = 1.5;

Piece shotPiece(double size, double speed, double distance) {
  PieceOverrides overrides;
  overrides.id = "shot";
  overrides.material = Material::metal;
  overrides.size = Vec3{size, size, size};
  overrides.linear = Vec3{speed, 0, 0};
  overrides.breakable = false;
  return makePiece(Shape::sphere, {-distance, kShotHeight, 0}, overrides);
}

Piece wallPiece(double thickness, BodyKind kind, Material material, bool breakable) {
  PieceOverrides overrides;
  overrides.id = "wall";
  overrides.material = material;
  overrides.kind = kind;
  overrides.size = Vec3{thickness, kWallHeight, kWallHeight};
  overrides.breakable = breakable;
  return makePiece(Shape::panel, {0, kWallHeight / 2, 0}, overrides);
}

double ballMass(double size) { return kPi / 6 * size * size * size * materialTable(Material::metal).density; }

struct ShotRun {
  double farthest = -1e9;  // the shot's centre past the wall's far face, most after any step
  double rebound = 0;      // its velocity along x once it has struck (negative: back the way it came)
  bool struck = false;     // its velocity along x turned
  double wallPower = 0;    // the strongest impact raised (0 when none)
  bool broken = false;     // a split's event
};

// The shot is launched from far enough away that its immunity has passed when it arrives.
ShotRun fire(double size, double speed, double thickness, BodyKind kind,
             Material material = Material::concrete, bool breakable = false) {
  PhysicsWorld world;
  ShotRun run;
  PhysicsReports reports;
  world.listen(&reports);
  reports.onImpact = [&](const ImpactEvent& event) {
    run.wallPower = std::max(run.wallPower, event.power);
    run.broken = run.broken || event.broken;
  };
  world.add(wallPiece(thickness, kind, material, breakable));
  const double distance = std::max(1.0, speed * 0.3);
  const BodyEntry* wall = world.core().find("wall");
  const BodyEntry* shot = world.core().add(shotPiece(size, speed, distance));
  const int steps = static_cast<int>(std::ceil(distance / speed * 60)) + 20;
  constexpr int kStepsAfterStrike = 2;
  int after = 0;
  for (int step = 0; step < steps && world.core().find("shot"); ++step) {
    world.step();
    shot = world.core().find("shot");
    if (!shot) break;
    const Piece now = world.core().read(*shot);
    // Passing through shows in the steps of the strike; later a loose wall, tumbling, may rise over it.
    if (run.struck && ++after > kStepsAfterStrike) break;
    const double farFace = (wall = world.core().find("wall")) ? wall->pose.pos.x + thickness / 2 : 1e9;
    run.farthest = std::max(run.farthest, now.position.x - farFace);
    if (!run.struck && now.linear.x < speed / 2) {
      run.struck = true;
      run.rebound = now.linear.x;
    }
  }
  return run;
}

struct Case {
  double size;
  double speed;
  double thickness;
  BodyKind kind;
};

std::string nameOf(const Case& c) {
  return std::to_string(c.size) + " m shot at " + std::to_string(c.speed) + " m/s against a " +
         std::to_string(c.thickness) + " m " + (c.kind == BodyKind::fixed ? "fixed" : "loose") + " wall";
}

std::vector<Case> shotCases() {
  std::vector<Case> cases;
  // 8.64 m/s is the impact tool's push at full strength, the rest up to the speed limit.
  for (double size : {0.04, 0.1, 0.5}) {
    for (double speed : {8.64, 20.0, 60.0, 150.0, 300.0}) {
      for (double thickness : {0.015, 0.05}) {
        for (BodyKind kind : {BodyKind::fixed, BodyKind::dynamic})
          cases.push_back({size, speed, thickness, kind});
      }
    }
  }
  return cases;
}

TEST(FastBodies, ShotsReachTheWallAndReboundWithoutPassingThrough) {
  const double e = (materialTable(Material::metal).rebound + materialTable(Material::concrete).rebound) / 2;
  for (const Case& c : shotCases()) {
    SCOPED_TRACE(nameOf(c));
    const ShotRun run = fire(c.size, c.speed, c.thickness, c.kind);
    // Never beyond the wall's far face, wherever a loose wall was pushed.
    EXPECT_LT(run.farthest, 0);
    ASSERT_TRUE(run.struck);
    if (c.kind == BodyKind::fixed) {
      // Back with the pair's restitution, less what damping and the flight took (a few per cent).
      EXPECT_NEAR(run.rebound, -e * c.speed, 0.06 * e * c.speed);
    } else {
      EXPECT_LT(run.rebound, c.speed / 2);
    }
  }
}

TEST(FastBodies, AShotsImpactCarriesItsFullImpulse) {
  const double e = (materialTable(Material::metal).rebound + materialTable(Material::concrete).rebound) / 2;
  for (const Case& c : shotCases()) {
    if (c.kind != BodyKind::fixed) continue;
    SCOPED_TRACE(nameOf(c));
    // Both take the shot's change of momentum; the fixed wall's power counts it with a mass of 0.9, the
    // shot's with its own (at least the mass floor's). The event is the stronger of the two.
    const double impulse = ballMass(c.size) * (1 + e) * c.speed;
    const double lighter =
        std::min(std::sqrt(kNonDynamicMass), std::max(kLeastRootMass, std::sqrt(ballMass(c.size))));
    const double expected = impulse / lighter * kPowerScale;
    const ShotRun run = fire(c.size, c.speed, c.thickness, c.kind);
    // Contacts are reported above a force of 18 over the step; below it nothing is raised.
    if (impulse * 60 < 1.2 * kGroundReportThreshold || expected < 1.2 * kEventFloor) continue;
    EXPECT_NEAR(run.wallPower, expected, 0.1 * expected);
  }
}

TEST(FastBodies, BreakableTargetsBreakUnderAFastStrike) {
  struct Break {
    const char* name;
    double size;
    double speed;
    double thickness;
    Material material;
  };
  const Break cases[] = {
      {"a 0.3 m metal ball at 40 m/s through a glass pane", 0.3, 40, 0.095, Material::glass},
      {"a 0.5 m metal ball at 60 m/s through a thin concrete wall", 0.5, 60, 0.05, Material::concrete},
      {"a 0.5 m metal ball at 300 m/s through a thin concrete wall", 0.5, 300, 0.015, Material::concrete},
  };
  for (const Break& c : cases) {
    SCOPED_TRACE(c.name);
    for (BodyKind kind : {BodyKind::fixed, BodyKind::dynamic}) {
      const ShotRun run = fire(c.size, c.speed, c.thickness, kind, c.material, true);
      EXPECT_TRUE(run.broken);
    }
  }
}

// A heavy ball dropped from high up strikes the slab at 16 m/s, faster than its half size per step.
TEST(FastBodies, ADroppedBallBouncesOffTheSlabInsteadOfStoppingAboveIt) {
  PhysicsWorld world;
  PieceOverrides slab;
  slab.id = "slab";
  slab.kind = BodyKind::fixed;
  slab.size = Vec3{6, 0.4, 6};
  slab.breakable = false;
  world.add(makePiece(Shape::block, {0, 0.2, 0}, slab));
  PieceOverrides ball;
  ball.id = "ball";
  ball.size = Vec3{0.5, 0.5, 0.5};
  ball.breakable = false;
  const BodyEntry& entry = *world.core().add(makePiece(Shape::sphere, {0, 0.4 + 0.25 + 13, 0}, ball));
  double lowest = 1e9;
  double fastestUp = 0;
  for (int step = 0; step < 150 && !(fastestUp > 0); ++step) {
    world.step();
    const Piece now = world.core().read(entry);
    lowest = std::min(lowest, now.position.y);
    fastestUp = std::max(fastestUp, now.linear.y);
  }
  const double e = (materialTable(Material::metal).rebound + materialTable(Material::concrete).rebound) / 2;
  EXPECT_NEAR(lowest, 0.65, 0.05);  // down on the slab, not above it (it leaves from the step it struck in)
  EXPECT_NEAR(fastestUp, e * std::sqrt(2 * kDefaultGravity * 13), 0.1 * e * 16);  // and up again
}

}  // namespace
}  // namespace molvar
