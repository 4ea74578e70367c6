// What a user notices of the shell: how long the window takes from its making to the first drawn frame of
// the scene, and what one status record costs the interface thread as every region re-renders from it.
#include <benchmark/benchmark.h>

#include "bench_gl_context.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>

#include "assets/embedded_assets.h"
#include "controller/sandbox_controller.h"
#include "physics/physics_world.h"
#include "render/render_stage.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/stage_view.h"
#include "ui/theme/theme.h"

namespace {

QApplication* shellApplication() {
  QApplication* application = molvar::bench::benchApplication();
  static const bool themed = application && molvar::theme::applyTheme(*application).ok();
  (void)themed;
  return application;
}

std::filesystem::path benchFolder() {
  const auto folder =
      std::filesystem::temp_directory_path() / ("molvar-bench-shell-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

struct OpenShell {
  std::unique_ptr<QMainWindow> window;
  molvar::shell::AppShell* shell = nullptr;
};

OpenShell openShell(const std::filesystem::path& folder) {
  OpenShell open;
  open.window = std::make_unique<QMainWindow>();
  open.window->resize(1440, 900);
  molvar::shell::AppShellOptions options;
  options.assets = &molvar::embeddedAssets();
  options.storeFolder = folder;
  open.shell = new molvar::shell::AppShell(std::move(options), open.window.get());
  open.window->setCentralWidget(open.shell);
  open.window->show();
  return open;
}

bool waitForFrames(molvar::shell::AppShell& shell, long long frames, int limitMs) {
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < limitMs) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (shell.controller() && shell.controller()->drawnFrames() >= frames) return true;
  }
  return false;
}

bool waitForFirstFrame(molvar::shell::AppShell& shell, int limitMs) {
  return waitForFrames(shell, 1, limitMs);
}

// From making the window's content (Preferences read, regions built, the GL surface initialised, the
// controller made on the intro scene) to the first frame of the scene drawn. The first run in the process
// is the cold start (shaders compiled, textures decoded for the first time); `cold_ms` reports it, and
// `cold_second_ms` how long the frame after it took, which brings in what the first left out.
void BM_ShellStartToFirstFrame(benchmark::State& state) {
  if (!shellApplication() || !std::getenv("DISPLAY")) {
    state.SkipWithError("needs a display with OpenGL");
    return;
  }
  const std::filesystem::path folder = benchFolder();
  bool first = true;
  for (auto _ : state) {
    const auto started = std::chrono::steady_clock::now();
    OpenShell open = openShell(folder);
    if (!waitForFirstFrame(*open.shell, 20000)) {
      state.SkipWithError("no frame was drawn");
      return;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    state.SetIterationTime(seconds);
    if (first) {
      state.counters["cold_ms"] = seconds * 1000;
      state.PauseTiming();
      const auto second = std::chrono::steady_clock::now();
      if (waitForFrames(*open.shell, 2, 20000)) {
        state.counters["cold_second_ms"] =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - second).count();
      }
      state.ResumeTiming();
    }
    first = false;
    open.shell->aboutToClose();
    open.window.reset();
    QCoreApplication::processEvents();
  }
}
BENCHMARK(BM_ShellStartToFirstFrame)->UseManualTime()->Iterations(4)->Unit(benchmark::kMillisecond);

// One status record as the controller publishes it while playing (clock, steps, frame rate changed),
// re-rendered by every region.
void BM_ShellStatusRerender(benchmark::State& state) {
  if (!shellApplication() || !std::getenv("DISPLAY")) {
    state.SkipWithError("needs a display with OpenGL");
    return;
  }
  OpenShell open = openShell(benchFolder());
  if (!waitForFirstFrame(*open.shell, 20000) || !open.shell->currentStatus()) {
    state.SkipWithError("the shell did not start");
    return;
  }
  molvar::SandboxStatus status = *open.shell->currentStatus();
  status.playing = true;
  for (auto _ : state) {
    status.time += 0.155;
    status.steps += 9;
    status.fps = 58 + static_cast<int>(status.steps % 3);
    open.shell->receiveStatus(status);
  }
  open.shell->aboutToClose();
}
BENCHMARK(BM_ShellStatusRerender)->Unit(benchmark::kMicrosecond);

// The intro scene playing in the 1440 × 900 window on the settings Molvar chooses by itself (a fresh store:
// no quality picked), its pieces struck loose so that they fly and fall: the frames the window draws per
// wall second (`fps`), the processor time of the whole program per drawn frame (`cpuMsPerFrame`, the
// software rasteriser's threads included), the preset it chose (`quality`: 0 economy to 3 ultra), the
// viewport's size and the drawing resolution's lowest step while moving (`lowestScale`).
void BM_IntroPlaysInTheWindow(benchmark::State& state) {
  if (!shellApplication() || !std::getenv("DISPLAY")) {
    state.SkipWithError("needs a display with OpenGL");
    return;
  }
  OpenShell open = openShell(benchFolder());
  if (!waitForFirstFrame(*open.shell, 20000) || !open.shell->stage().attachedStage()) {
    state.SkipWithError("the shell did not start");
    return;
  }
  molvar::SandboxController& controller = *open.shell->controller();
  molvar::RenderStage& stage = *open.shell->stage().attachedStage();
  controller.play(true);
  controller.act([](molvar::PhysicsWorld& world) {
    for (const molvar::Piece& piece : world.snapshot()) {
      if (piece.kind == molvar::BodyKind::dynamic && piece.position.y > 1) {
        world.impulse(piece.id, {1.5, 2, -1}, 6);
      }
    }
  });
  double lowest = 1;
  long long frames = 0;
  double seconds = 0;
  double cpuSeconds = 0;
  for (auto _ : state) {
    const long long before = stage.renderedFrames();
    const std::clock_t cpuBefore = std::clock();
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 4000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      lowest = std::min(lowest, stage.governor().scale());
    }
    frames += stage.renderedFrames() - before;
    cpuSeconds += static_cast<double>(std::clock() - cpuBefore) / CLOCKS_PER_SEC;
    seconds += static_cast<double>(timer.elapsed()) / 1000;
  }
  state.counters["fps"] = seconds > 0 ? static_cast<double>(frames) / seconds : 0;
  state.counters["cpuMsPerFrame"] = frames > 0 ? cpuSeconds * 1000 / static_cast<double>(frames) : 0;
  state.counters["quality"] = static_cast<double>(static_cast<int>(open.shell->prefs().quality));
  state.counters["viewportWidth"] = open.shell->stage().width();
  state.counters["viewportHeight"] = open.shell->stage().height();
  state.counters["lowestScale"] = lowest;
  open.shell->aboutToClose();
}
BENCHMARK(BM_IntroPlaysInTheWindow)->Iterations(2)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
