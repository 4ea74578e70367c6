// What breaking costs a frame: the step in which the impact tool splits a concrete block, and the worst
// step of the rubble scene under a storm of twenty strikes in one simulated second. Each figure should
// stay within 4 ms, so that breaking never stalls a 60 Hz frame.
#include <algorithm>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "physics/physics_reports.h"
#include "physics/physics_world.h"
#include "scene/builders/scenarios.h"
#include "scene/pieces.h"

namespace molvar {
namespace {

constexpr int kSettleSteps = 60;
constexpr int kStormStrikes = 20;
constexpr int kStormSteps = 60;  // one simulated second
constexpr int kStepsPerStrike = kStormSteps / kStormStrikes;
constexpr int kAfterStormSteps = 60;  // the shards' landings count too

// Processor time of this process (one thread), so that other work on a busy machine does not count
// against the step.
double secondsSince(std::clock_t start) { return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC; }

// The hit on a resting concrete block and the step that follows it, with its seven shards.
void BM_StepWithHitSplittingBlock(benchmark::State& state) {
  for (auto _ : state) {
    PhysicsWorld world;
    PieceOverrides overrides;
    overrides.id = "bench-block";
    world.add(makePiece(Shape::block, {0, 0.275, 0}, overrides));
    for (int i = 0; i < kSettleSteps; ++i) world.step();
    const std::clock_t start = std::clock();
    world.hit(*overrides.id, {0, -0.5, -1}, 1, Vec3{0, 0.5, 0.4});
    world.step();
    state.SetIterationTime(secondsSince(start));
    benchmark::DoNotOptimize(world.pieceCount());
  }
}
BENCHMARK(BM_StepWithHitSplittingBlock)->UseManualTime()->Unit(benchmark::kMillisecond);

// The next piece of the scene that can still break, in its order, or nothing.
std::optional<PiecePose> nextWholePiece(const PhysicsWorld& world, std::size_t& cursor,
                                        const std::vector<Piece>& pieces) {
  for (; cursor < pieces.size(); ++cursor) {
    if (std::optional<PiecePose> live = world.poseOf(pieces[cursor].id)) {
      ++cursor;
      return live;
    }
  }
  return std::nullopt;
}

// The worst step while twenty strikes at full strength land on the rubble within one second.
void BM_WorstStepOfRubbleStorm(benchmark::State& state) {
  const SceneDocument rubble = makeScene(Scenario::rubble, "rubble");
  std::size_t broken = 0;
  for (auto _ : state) {
    PhysicsReports reports;
    reports.onImpact = [&broken](const ImpactEvent& event) { broken += event.broken ? 1 : 0; };
    PhysicsWorld world;
    world.listen(&reports);
    world.replaceWorld(rubble.pieces, rubble.bonds, rubble.gravity);
    for (int i = 0; i < kSettleSteps; ++i) world.step();
    std::size_t cursor = 0;
    double worst = 0;
    for (int i = 0; i < kStormSteps + kAfterStormSteps; ++i) {
      const std::clock_t start = std::clock();
      if (i < kStormSteps && i % kStepsPerStrike == 0) {
        if (const std::optional<PiecePose> target = nextWholePiece(world, cursor, rubble.pieces))
          world.hit(target->id, {0.3, -1, 0.2}, 1, target->pose.pos + Vec3{0, 0.1, 0});
      }
      world.step();
      worst = std::max(worst, secondsSince(start));
    }
    state.SetIterationTime(worst);
    state.counters["pieces"] = static_cast<double>(world.pieceCount());
  }
  state.counters["breaks"] =
      benchmark::Counter(static_cast<double>(broken), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WorstStepOfRubbleStorm)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace molvar
