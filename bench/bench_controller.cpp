// What a user notices of the sandbox controller at a full scene of 320 pieces: its own work per display
// frame besides the physics and the GL submission (status, handing poses to the meshes, recording the
// replay), an undo point with 640 bonds, one replay frame, a seek across a full replay, and the memory
// that a full undo history and replay hold.
//
// The controller draws through the headless viewport, which keeps only the books a real one keeps on the
// CPU (a mesh record per piece), so no GPU time enters these figures.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <chrono>
#include <memory>
#include <string>

#include "bench_gl_context.h"
#include "controller/sandbox_controller.h"
#include "scene/pieces.h"
#include "stage/headless/headless_viewport.h"
#include "stage/stage_viewport.h"

namespace {

using namespace molvar;

constexpr int kPieces = 320;
constexpr int kBonds = 640;
constexpr double kFrameMs = 1000.0 / 60;

// The frame the controller's figures are taken at; the viewport only answers rays over it.
constexpr double kViewWidth = 1280;
constexpr double kViewHeight = 720;

class BenchHost : public ControllerHost {
 public:
  // Makes the viewport; the headless one unless a benchmark draws on the real stage.
  std::function<std::unique_ptr<Viewport>()> makeViewport = [] {
    return std::make_unique<HeadlessViewport>(kViewWidth, kViewHeight);
  };
  double clock = 1000;
  std::function<void(double)> pending;

  double now() const override { return clock; }
  FrameHandle requestFrame(std::function<void(double)> tick) override {
    pending = std::move(tick);
    return 1;
  }
  void cancelFrame(FrameHandle) override { pending = nullptr; }
  bool hidden() const override { return false; }
  std::function<void()> subscribe(InputHandlers) override {
    return [] {};
  }
  void capturePointer() override {}
  std::unique_ptr<Viewport> createViewport(std::string&) override {
    return std::make_unique<HeadlessViewport>(kViewWidth, kViewHeight);
  }
  AudioEngineOptions audioOptions() override { return {}; }

  void frame() {
    clock += kFrameMs;
    if (auto tick = std::exchange(pending, nullptr)) tick(clock);
  }
};

// 320 blocks apart from each other in weightless space, each drifting: every body stays awake and none
// touches another, so the physics does the same work on every step. Ids are fresh UUIDs, as in a real scene.
SceneDocument drifting(bool bonded) {
  SceneDocument document;
  document.id = "bench";
  document.name = "Bench";
  document.gravity = 0;
  for (int i = 0; i < kPieces; ++i) {
    PieceOverrides overrides;
    overrides.linear = Vec3(0.6 * ((i % 3) - 1), 0.7, 0.6 * ((i % 5) - 2) / 2);
    overrides.angular = Vec3(0.4, 0.3 * (i % 2), 0.2);
    overrides.breakable = false;
    document.pieces.push_back(makePiece(
        Shape::block, {3.0 * (i % 16) - 24, 2 + 3.0 * (i / 64), 3.0 * ((i / 16) % 4) - 6}, overrides));
  }
  if (bonded) {
    for (int k = 1; static_cast<int>(document.bonds.size()) < kBonds; ++k) {
      for (int i = 0; i + k < kPieces && static_cast<int>(document.bonds.size()) < kBonds; ++i) {
        document.bonds.push_back({document.pieces[i].id, document.pieces[i + k].id, 50});
      }
    }
  }
  return document;
}

std::unique_ptr<SandboxController> makeController(BenchHost& host, const SceneDocument& document) {
  std::string error;
  return SandboxController::create(
      host, document, defaultPreferences(), [](const SandboxStatus&) {}, [](std::string_view) {}, error);
}

// The controller's frame minus the physics: every iteration runs one display frame of the controller and
// one `advance` of a twin world that steps exactly alike; `oursMs` is the difference.
void controllerFrame(benchmark::State& state, BenchHost& host) {
  const SceneDocument document = drifting(false);
  auto controller = makeController(host, document);
  controller->play(true);
  PhysicsWorld twin;
  twin.replaceWorld(document.pieces, document.bonds, document.gravity);
  twin.setPlaying(true);
  host.frame();  // the first frame advances nothing
  double frameSeconds = 0;
  double physicsSeconds = 0;
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    const auto a = Clock::now();
    host.frame();
    const auto b = Clock::now();
    benchmark::DoNotOptimize(twin.advance(kFrameMs / 1000));
    const auto c = Clock::now();
    frameSeconds += std::chrono::duration<double>(b - a).count();
    physicsSeconds += std::chrono::duration<double>(c - b).count();
  }
  const double frames = static_cast<double>(state.iterations());
  state.counters["frameMs"] = 1000 * frameSeconds / frames;
  state.counters["physicsMs"] = 1000 * physicsSeconds / frames;
  state.counters["oursMs"] = 1000 * (frameSeconds - physicsSeconds) / frames;
  state.counters["awake"] = static_cast<double>(controller->physics().dynamicCount());
}

void BM_ControllerFrame320Awake(benchmark::State& state) {
  BenchHost host;
  controllerFrame(state, host);
}
BENCHMARK(BM_ControllerFrame320Awake)->Iterations(2400)->Unit(benchmark::kMillisecond);

// The render stage's frame without handing anything to GL: the meshes placed on their bodies, the arrow,
// camera and dust timers, but no rendering.
class UnsubmittedStageViewport : public StageViewport {
 public:
  using StageViewport::StageViewport;
  void draw(double frameDt, double simDt, double gravity, const Vec3& wind,
            const std::optional<Vec3>& follow) override {
    stage().advance(frameDt, simDt, gravity, wind, follow);
  }
};

// The same frame on the real render stage (GL context needed), whose mesh placement the controller's
// interpolation hands its poses to.
void BM_ControllerFrame320AwakeOnStage(benchmark::State& state) {
  if (!bench::benchContext()) {
    state.SkipWithError("no OpenGL 3.3 context");
    return;
  }
  BenchHost host;
  host.makeViewport = []() -> std::unique_ptr<Viewport> {
    std::string error;
    auto stage = RenderStage::create(
        bench::benchAssets(),
        [] {
          return HostSize{1280, 720, 1};
        },
        error);
    return std::make_unique<UnsubmittedStageViewport>(std::move(stage));
  };
  controllerFrame(state, host);
}
BENCHMARK(BM_ControllerFrame320AwakeOnStage)->Iterations(2400)->Unit(benchmark::kMillisecond);

// How much simulated time a second of a slow display gets at 1x: display frames at the benchmark's rate
// (its argument, frames a second) over 320 awake pieces, the physics doing its real work. `simPerWall` is
// simulated seconds per second of display time; 1 means the simulation keeps real time.
void BM_SimulationPace320Awake(benchmark::State& state) {
  const double interval = 1000.0 / static_cast<double>(state.range(0));
  BenchHost host;
  auto controller = makeController(host, drifting(false));
  controller->play(true);
  host.frame();
  const double start = controller->physics().time();
  for (auto _ : state) {
    host.clock += interval - kFrameMs;
    host.frame();
  }
  const double shown = static_cast<double>(state.iterations()) * interval / 1000;
  state.counters["simPerWall"] = (controller->physics().time() - start) / shown;
}
BENCHMARK(BM_SimulationPace320Awake)->Arg(3)->Arg(5)->Arg(60)->Iterations(30)->Unit(benchmark::kMillisecond);

void BM_UndoPoint320PiecesWith640Bonds(benchmark::State& state) {
  BenchHost host;
  auto controller = makeController(host, drifting(true));
  for (auto _ : state) controller->remember();
  state.counters["bonds"] = static_cast<double>(controller->physics().bonds().size());
}
BENCHMARK(BM_UndoPoint320PiecesWith640Bonds)->Unit(benchmark::kMillisecond);

// Recording copies every piece as read from its body into the buffer, dropping the oldest frame.
void BM_RecordReplayFrame320Pieces(benchmark::State& state) {
  BenchHost host;
  auto controller = makeController(host, drifting(false));
  std::vector<ReplayFrame> buffer;
  const PhysicsWorld& world = controller->physics();
  for (auto _ : state) {
    buffer.push_back({world.time(), world.snapshot(), world.steps(),
                      std::make_shared<const std::vector<Bond>>(world.bonds())});
    if (buffer.size() > kReplayCapacity) buffer.erase(buffer.begin());
  }
}
BENCHMARK(BM_RecordReplayFrame320Pieces)->Unit(benchmark::kMillisecond);

// A controller that has played long enough to fill its replay buffer.
std::unique_ptr<SandboxController> fullReplay(BenchHost& host) {
  auto controller = makeController(host, drifting(false));
  controller->play(true);
  while (controller->replay().size() < kReplayCapacity) host.frame();
  return controller;
}

void BM_SeekAcrossFullReplay(benchmark::State& state) {
  BenchHost host;
  auto controller = fullReplay(host);
  int to = 0;
  for (auto _ : state) {
    controller->seek(to);
    to = static_cast<int>(kReplayCapacity) - 1 - to;  // from one end of the buffer to the other
  }
  state.counters["frames"] = static_cast<double>(controller->replay().size());
}
BENCHMARK(BM_SeekAcrossFullReplay)->Unit(benchmark::kMillisecond);

// The same on the real render stage (GL context needed): moving the live meshes, and the meshes of pieces
// that no longer exist, without the frame's drawing.
void BM_SeekAcrossFullReplayOnStage(benchmark::State& state) {
  if (!bench::benchContext()) {
    state.SkipWithError("no OpenGL 3.3 context");
    return;
  }
  BenchHost host;
  host.makeViewport = [] {
    std::string error;
    return StageViewport::create(
        bench::benchAssets(),
        [] {
          return HostSize{1280, 720, 1};
        },
        error);
  };
  auto controller = fullReplay(host);
  int to = 0;
  for (auto _ : state) {
    controller->seek(to);
    to = static_cast<int>(kReplayCapacity) - 1 - to;
  }
  state.counters["frames"] = static_cast<double>(controller->replay().size());
}
BENCHMARK(BM_SeekAcrossFullReplayOnStage)->Unit(benchmark::kMillisecond);

// The heap that 24 undo points and 81 replay frames of 320 pieces take, measured by the allocator.
void BM_HistoryAndReplayMemory(benchmark::State& state) {
  double megabytes = 0;
  for (auto _ : state) {
    BenchHost host;
    auto controller = makeController(host, drifting(true));
    const std::size_t before = mallinfo2().uordblks;
    for (std::size_t i = 0; i < kHistoryDepth; ++i) controller->remember();
    controller->play(true);
    while (controller->replay().size() < kReplayCapacity) host.frame();
    megabytes = static_cast<double>(mallinfo2().uordblks - before) / (1024.0 * 1024.0);
  }
  state.counters["MB"] = megabytes;
}
BENCHMARK(BM_HistoryAndReplayMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
