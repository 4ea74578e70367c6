// What a user notices of the inspector: the object panel drawn again from each status while the selected
// piece moves (every 155 ms while the simulation runs), with its velocity, pose and sleep changing.
#include <benchmark/benchmark.h>

#include "bench_gl_context.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>

#include "assets/embedded_assets.h"
#include "ui/panels/object_panel.h"
#include "ui/shell/app_shell.h"
#include "ui/theme/theme.h"

namespace {

// The static initialiser applies the theme on the first call that has an application; later calls
// skip it and return the same application.
QApplication* panelsApplication() {
  QApplication* application = molvar::bench::benchApplication();
  static const bool themed = application && molvar::theme::applyTheme(*application).ok();
  (void)themed;
  return application;
}

// Runs the Qt event loop in passes of up to about 5 ms and tests the condition after each one, so
// queued work gets a chance to make it true. A limit of 0 returns false without testing it.
bool waitFor(const std::function<bool()>& done, int limitMs) {
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < limitMs) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (done()) return true;
  }
  return false;
}

void BM_ObjectPanelStatusRerender(benchmark::State& state) {
  if (!panelsApplication() || !std::getenv("DISPLAY")) {
    state.SkipWithError("needs a display with OpenGL");
    return;
  }
  // The process id keeps benchmark processes running at the same time out of each other's store.
  const auto folder =
      std::filesystem::temp_directory_path() / ("molvar-bench-panels-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  QMainWindow window;
  window.resize(1440, 900);
  molvar::shell::AppShellOptions options;
  options.assets = &molvar::embeddedAssets();
  options.storeFolder = folder;
  // The window becomes the shell's parent and deletes it, so nothing here does.
  auto* shell = new molvar::shell::AppShell(std::move(options), &window);
  window.setCentralWidget(shell);
  window.show();
  // The controller and the first status are both dereferenced below, so both must exist first.
  if (!waitFor([&] { return shell->controller() && shell->currentStatus(); }, 20000)) {
    state.SkipWithError("the shell did not start");
    return;
  }
  const std::string id = shell->controller()->live().pieces.front().id;
  shell->withController([&](molvar::SandboxController& c) {
    c.play(false);
    c.setSelection({id});
  });
  auto* panel = shell->findChild<molvar::panels::ObjectPanel*>();
  // The last test guards the loop, which dereferences the status's piece on each pass.
  if (!panel || !waitFor([&] { return panel->isVisible(); }, 5000) || !shell->currentStatus()->piece) {
    state.SkipWithError("the object panel is not shown");
    return;
  }
  molvar::SandboxStatus status = *shell->currentStatus();
  long long frame = 0;
  for (auto _ : state) {
    ++frame;
    molvar::Piece& piece = *status.piece;
    piece.position.y += 0.013;
    // The remainders change on every frame, so no two successive renders get the same velocities:
    // x speed runs 0.2, 0.4 up to 1.2, then 0.
    piece.linear = {0.2 * (frame % 7), -1.3 - 0.01 * (frame % 11), 0.05};
    piece.angular = {0.01 * (frame % 5), 0.4, -0.2};
    // A unit quaternion about y, since sin² + cos² = 1; frame 100 gives a half-angle of 1 rad, a
    // turn of 2 rad.
    piece.rotation = {0, std::sin(frame * 0.01), 0, std::cos(frame * 0.01)};
    status.asleep = frame % 2 == 0;
    panel->render(status);
  }
  // The shell is told of the close while its store folder still exists.
  shell->aboutToClose();
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ObjectPanelStatusRerender)->Unit(benchmark::kMicrosecond);

}  // namespace
