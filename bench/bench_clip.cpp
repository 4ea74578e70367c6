// Writing a clip of a full replay buffer: the intro struck and left to fall for eight seconds in a
// 1280 × 720 viewport drawn at `high`, then the recorded span drawn at 30 frames a second and encoded at
// each clip quality (0 economy, the default on a software rasteriser, 1 balanced, the default on a GPU,
// 2 high), whatever the window draws at.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <chrono>
#include <filesystem>

#include "bench_gl_context.h"
#include "controller/clip_timeline.h"
#include "controller/sandbox_controller.h"
#include "render/video/video_encoder.h"
#include "scene/builders/scenarios.h"
#include "stage/replay_clip.h"
#include "stage/stage_viewport.h"

namespace molvar {
namespace {

using bench::benchAssets;
using bench::benchContext;

// Drives a real controller and stage without a window, on a clock that moves only when `frame()`
// is called. The controller leaves its tick with `requestFrame`, and `frame()` adds a sixtieth of
// a second and runs it, so the replay fills as fast as the machine can step. The benchmark plays,
// strikes and plays on this way, and only then times the clip from start to finished file.
class ClipBenchHost : public ControllerHost {
 public:
  double now() const override { return clock; }
  // Holds one tick at a time: a second request before the next `frame()` replaces the first.
  FrameHandle requestFrame(std::function<void(double)> tick) override {
    pending = std::move(tick);
    return ++handle;
  }
  void cancelFrame(FrameHandle) override { pending = nullptr; }
  bool hidden() const override { return false; }
  std::function<void()> subscribe(InputHandlers) override {
    return [] {};
  }
  void capturePointer() override {}
  std::unique_ptr<Viewport> createViewport(std::string& error) override {
    auto made = StageViewport::create(
        benchAssets(),
        [] {
          return HostSize{1280, 720, 1};
        },
        error);
    // Borrowed: ownership goes to the caller, so this pointer is good only while that viewport
    // lives, and null if creation failed.
    viewport = made.get();
    return made;
  }
  AudioEngineOptions audioOptions() override { return {}; }
  void frame() {
    clock += 1000.0 / 60;
    // `pending` is emptied before the tick runs, so a request made inside the tick survives for
    // the next frame.
    if (auto tick = std::exchange(pending, nullptr)) tick(clock);
  }

  double clock = 1000;
  FrameHandle handle = 0;
  std::function<void(double)> pending;
  StageViewport* viewport = nullptr;
};

void BM_ClipOfAFullReplay1280x720(benchmark::State& state) {
  const auto quality = static_cast<ClipQuality>(state.range(0));
  if (!benchContext()) {
    state.SkipWithError("no OpenGL context");
    return;
  }
  ClipBenchHost host;
  Preferences prefs = defaultPreferences();
  prefs.quality = Quality::high;
  std::string error;
  auto controller = SandboxController::create(
      host, makeScene(Scenario::intro, "intro"), prefs, [](const SandboxStatus&) {}, [](std::string_view) {},
      error);
  if (!controller) {
    state.SkipWithError(error.c_str());
    return;
  }
  controller->play(true);
  // 60 frames make one second of play before the strike; the 480 after it make the eight seconds
  // of falling.
  for (int frame = 0; frame < 60; ++frame) host.frame();
  controller->act([](PhysicsWorld& world) {
    for (const Piece& piece : world.snapshot()) {
      if (piece.kind == BodyKind::dynamic && piece.position.y > 2) world.impulse(piece.id, {1, 0, -1}, 9);
    }
  });
  for (int frame = 0; frame < 480; ++frame) host.frame();
  const auto& replay = controller->replay();
  const double span = replay.back().time - replay.front().time;
  // The process id keeps benchmarks running at the same time from writing to one file.
  const std::string path =
      (std::filesystem::temp_directory_path() /
       ("molvar-bench-clip-" + std::to_string(::getpid()) + "." + preferredVideoFormat().extension))
          .string();
  int frames = 0;
  double seconds = 0;
  for (auto _ : state) {
    const auto started = std::chrono::steady_clock::now();
    auto clip = ReplayClip::start(*controller, host.viewport->stage(), path, error, quality);
    if (!clip) {
      state.SkipWithError(error.c_str());
      return;
    }
    // `advance` does the work in its condition; the loop ends when it returns false.
    while (clip->advance(8, true)) {
    }
    if (!clip->finish(error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    // Read after `finish`, so closing the file counts too.
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    frames = clip->frameCount();
  }
  std::filesystem::remove(path);
  state.counters["clipSeconds"] = static_cast<double>(frames) / kClipFps;
  state.counters["frames"] = frames;
  state.counters["width"] = host.viewport->stage().clipSize(quality).buffer.width;
  state.counters["default"] = quality == defaultClipQuality(host.viewport->stage().renderer().software());
  state.counters["spanSeconds"] = span;
  // Above 1 is faster than playback: 240 frames at 30 a second last 8 s, and made in 4 s they give
  // 2.
  state.counters["realTimeFactor"] = seconds > 0 ? (static_cast<double>(frames) / kClipFps) / seconds : 0;
  controller->dispose();
}
// Wall time, so work on other threads and waiting count as well.
BENCHMARK(BM_ClipOfAFullReplay1280x720)
    ->DenseRange(0, 2)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace
}  // namespace molvar
