// Step cost of the physics world on the scenes a user notices: a falling domino chain and a field of
// 320 stacked blocks, awake and asleep. Each figure is the mean step over 300 steps after a warm-up.
#include <cmath>
#include <ctime>
#include <vector>

#include <benchmark/benchmark.h>

#include "physics/physics_probes.h"
#include "physics/physics_world.h"
#include "scene/builders/scenarios.h"
#include "scene/pieces.h"

namespace molvar {
namespace {

constexpr int kTimedSteps = 300;
constexpr int kWarmUpSteps = 30;
// Each run rebuilds the scene, so a few runs give a steady mean.
constexpr int kRuns = 5;

void stepFor(PhysicsWorld& world, int steps) {
  for (int i = 0; i < steps; ++i) world.step();
}

// Times kTimedSteps steps and reports their mean as the iteration's time. The time is the processor
// time of this process (one thread), so other work on a busy machine does not count against the step.
void timeSteps(benchmark::State& state, PhysicsWorld& world) {
  const std::clock_t start = std::clock();
  stepFor(world, kTimedSteps);
  const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
  state.SetIterationTime(seconds / kTimedSteps);
}

// The first panel of the arc tipped towards the second, hard enough to bring the whole chain down.
void pushFirstPanel(PhysicsWorld& world, const SceneDocument& scene) {
  constexpr double kPushSpeed = 1.2;  // m/s at the panel's upper part
  constexpr double kPushHeight = 0.4;
  const Vec3 towards = scene.pieces[1].position - scene.pieces[0].position;
  shove(world, scene.pieces[0].id, {towards.x, 0, towards.z}, kPushSpeed, {0, kPushHeight, 0});
}

// Panels tipped more than 45° from upright.
int fallenPanels(const PhysicsWorld& world) {
  constexpr float kUprightCosine = 0.7071f;
  int fallen = 0;
  for (const double upright : uprightness(world)) fallen += upright < kUprightCosine ? 1 : 0;
  return fallen;
}

void BM_StepDominoFalling(benchmark::State& state) {
  const SceneDocument scene = makeScene(Scenario::domino, "Domino");
  PhysicsWorld world;
  for (auto _ : state) {
    world.replaceWorld(scene.pieces, scene.bonds, scene.gravity);
    stepFor(world, kWarmUpSteps);
    pushFirstPanel(world, scene);
    timeSteps(state, world);
    state.counters["fallen"] = fallenPanels(world);
  }
}
BENCHMARK(BM_StepDominoFalling)->UseManualTime()->Iterations(kRuns)->Unit(benchmark::kMillisecond);

// 8 towers of 40 concrete blocks on a 4 × 2 grid 3 m apart, each block 1 mm above the one below.
std::vector<Piece> stressTowers() {
  constexpr int kColumns = 4;
  constexpr int kRows = 2;
  constexpr int kCourses = 40;
  constexpr double kSpacing = 3;
  constexpr double kGap = 0.001;
  const Vec3 size{1.45, 0.55, 0.83};
  std::vector<Piece> pieces;
  for (int column = 0; column < kColumns; ++column) {
    for (int row = 0; row < kRows; ++row) {
      const double x = (column - (kColumns - 1) / 2.0) * kSpacing;
      const double z = (row - (kRows - 1) / 2.0) * kSpacing;
      for (int course = 0; course < kCourses; ++course) {
        PieceOverrides overrides;
        overrides.size = size;
        overrides.material = Material::concrete;
        const double y = size.y / 2 + kGap + course * (size.y + kGap);
        pieces.push_back(makePiece(Shape::block, {x, y, z}, overrides));
      }
    }
  }
  return pieces;
}

void BM_StepStressAwake(benchmark::State& state) {
  const std::vector<Piece> pieces = stressTowers();
  PhysicsWorld world;
  for (auto _ : state) {
    world.replaceWorld(pieces, {}, kDefaultGravity);
    keepAwake(world);
    stepFor(world, kWarmUpSteps);
    timeSteps(state, world);
  }
}
BENCHMARK(BM_StepStressAwake)->UseManualTime()->Iterations(kRuns)->Unit(benchmark::kMillisecond);

// Blocks tipped more than 10° from upright: a tower that leans that far has fallen or is falling.
int tiltedBlocks(const PhysicsWorld& world) {
  constexpr float kTenDegreesCosine = 0.9848f;
  int tilted = 0;
  for (const double upright : uprightness(world)) tilted += upright < kTenDegreesCosine ? 1 : 0;
  return tilted;
}

// The towers from the moment they are let go, with sleeping allowed, as a user who builds them sees
// them: the step costs little only while they stand and fall asleep. The counters tell how they stood.
void BM_StepStressSleepAllowed(benchmark::State& state) {
  const std::vector<Piece> pieces = stressTowers();
  PhysicsWorld world;
  for (auto _ : state) {
    world.replaceWorld(pieces, {}, kDefaultGravity);
    timeSteps(state, world);  // the first five seconds
    state.counters["tiltedAt5s"] = tiltedBlocks(world);
    state.counters["awakeAt5s"] = static_cast<double>(awakeCount(world));
  }
}
BENCHMARK(BM_StepStressSleepAllowed)->UseManualTime()->Iterations(kRuns)->Unit(benchmark::kMillisecond);

// The towers are left to come to rest, and whatever has not fallen asleep by then is put to sleep, so
// the figure is that of a resting field however the towers ended.
void BM_StepStressAsleep(benchmark::State& state) {
  constexpr int kSettlingSteps = 900;
  const std::vector<Piece> pieces = stressTowers();
  PhysicsWorld world;
  for (auto _ : state) {
    world.replaceWorld(pieces, {}, kDefaultGravity);
    stepFor(world, kSettlingSteps);
    state.counters["awakeAfterSettling"] = static_cast<double>(putToSleep(world));
    timeSteps(state, world);
  }
}
BENCHMARK(BM_StepStressAsleep)->UseManualTime()->Iterations(kRuns)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace molvar
