// What a user notices of the render stage: the CPU cost of one frame of the rubble scene after twenty
// strikes (hundreds of shards, both dust pools full) with its draw calls, and how long a click takes to
// find the piece under the pointer among 320 pieces. Needs an OpenGL 3.3 context: run under `xvfb-run -a`.
// Under software GL the driver validates and transforms on the calling thread, so part of the frame's
// CPU time is Mesa's; `oursMs` times the stage's own per-frame bookkeeping (poses, dust) without submitting.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "bench_gl_context.h"
#include "physics/physics_reports.h"
#include "physics/physics_world.h"
#include "render/gl_targets.h"
#include "render/render_stage.h"
#include "scene/builders/scenarios.h"
#include "scene/pieces.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kStrikes = 20;
constexpr int kPickPieces = 320;

using molvar::bench::benchAssets;
using molvar::bench::benchContext;

std::unique_ptr<molvar::RenderStage> makeStage() {
  std::string error;
  return molvar::RenderStage::create(
      benchAssets(),
      [] {
        return molvar::HostSize{kWidth, kHeight, 1};
      },
      error);
}

// An offscreen colour buffer of the frame's size for the stage to draw into.
struct FrameTarget : molvar::gl::RenderbufferTarget {
  FrameTarget() : molvar::gl::RenderbufferTarget(molvar::gl::makeRenderbufferTarget({kWidth, kHeight})) {}
};

void BM_RubbleFrameAfterTwentyHits(benchmark::State& state) {
  if (!benchContext()) {
    state.SkipWithError("no OpenGL 3.3 context");
    return;
  }
  const molvar::SceneDocument rubble = molvar::makeScene(molvar::Scenario::rubble, "Rubble");
  auto stage = makeStage();
  stage->setEnvironment(rubble.environment);
  stage->tune(rubble.light);
  stage->camera().restore(rubble.camera);
  molvar::PhysicsReports reports;
  reports.onAdded = [&](const molvar::Piece& piece, const molvar::Pose& pose,
                        const std::optional<molvar::Shard>& shard) { stage->add(piece, pose, shard); };
  reports.onRemoved = [&](const std::string& id) { stage->remove(id); };
  reports.onImpact = [&](const molvar::ImpactEvent& event) {
    if (!event.movement) stage->emitDust(event);
  };
  molvar::PhysicsWorld world;
  world.listen(&reports);
  world.replaceWorld(rubble.pieces, rubble.bonds, rubble.gravity);
  world.setPlaying(true);
  // Strike whole pieces one after another, letting the shards fly between strikes.
  int strikes = 0;
  for (const std::string& id : world.pieceIds()) {
    const std::optional<molvar::Piece> piece = world.read(id);
    if (strikes == kStrikes || !piece || piece->fragment || piece->kind != molvar::BodyKind::dynamic)
      continue;
    const std::size_t before = world.pieceCount();
    world.hit(id, {0, -1, 0}, 1, world.poseOf(id)->pose.pos);
    if (world.pieceCount() > before) ++strikes;
    for (int step = 0; step < 6; ++step) world.step();
  }
  // Fill both pools to the brim with heavy breaks.
  molvar::ImpactEvent burst;
  burst.power = 25;
  burst.broken = true;
  while (stage->particles().dust().size() < molvar::kDustCapacity ||
         stage->particles().chips().size() < molvar::kChipCapacity) {
    stage->emitDust(burst);
  }
  FrameTarget target;
  stage->target = target.framebuffer.get();
  const std::vector<molvar::PiecePose> poses = world.poses();
  stage->sync(poses, 0.5);
  stage->draw(1.0 / 60, 0, world.gravity(), world.settings().wind);
  glFinish();
  // With argument 1 every frame finds the shards moved (as while they fly), so their batches are rebuilt.
  const bool moving = state.range(0) == 1;
  double ours = 0;
  double alpha = 0.5;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (moving) alpha = alpha == 0.25 ? 0.75 : 0.25;
    stage->sync(poses, alpha);
    // Dust frozen (no simulated time) so that the pools stay full; its arrays are rewritten all the same.
    stage->advance(1.0 / 60, 0, world.gravity(), world.settings().wind);
    ours += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    stage->render();
    state.PauseTiming();
    glFinish();
    state.ResumeTiming();
  }
  state.counters["strikes"] = strikes;
  state.counters["pieces"] = static_cast<double>(stage->meshCount());
  state.counters["puffs"] = static_cast<double>(stage->particles().pointCount());
  state.counters["chips"] = static_cast<double>(stage->particles().instanceCount());
  state.counters["drawCalls"] = stage->lastFrame().drawCalls;
  state.counters["oursMs"] = 1000 * ours / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RubbleFrameAfterTwentyHits)->ArgName("moving")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PickAmongThreeHundredTwentyPieces(benchmark::State& state) {
  if (!benchContext()) {
    state.SkipWithError("no OpenGL 3.3 context");
    return;
  }
  auto stage = makeStage();
  constexpr int kSide = 16;  // 16 × 20 blocks on the floor
  for (int i = 0; i < kPickPieces; ++i) {
    molvar::PieceOverrides overrides;
    overrides.id = "piece-" + std::to_string(i);
    const molvar::Piece piece = molvar::makePiece(
        molvar::Shape::block, {(i % kSide - kSide / 2) * 1.6, 0.3, (i / kSide - 10) * 1.0}, overrides);
    stage->add(piece, {piece.position, piece.rotation}, std::nullopt);
  }
  molvar::SceneCamera view;
  view.position = {0, 14, 16};
  view.target = {0, 0, 0};
  stage->camera().restore(view);
  int hits = 0;
  for (auto _ : state) {
    const auto hit = stage->pick(kWidth / 2.0, kHeight / 2.0);
    hits += hit ? 1 : 0;
    benchmark::DoNotOptimize(hit);
  }
  state.counters["hit"] = hits > 0 ? 1 : 0;
}
BENCHMARK(BM_PickAmongThreeHundredTwentyPieces)->Unit(benchmark::kMicrosecond);

}  // namespace
