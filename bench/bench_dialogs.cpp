// What a user notices of the dialogs: how long the scene file dialog takes to open with the store full of
// large saves (a row per save, laid out and painted over the dimmed window). The blurred picture of the
// window behind follows a moment later; `backdrop_ms` reports it, and
// `screen_ms` the window's compositing with the dialog on it.
#include <benchmark/benchmark.h>

#include "bench_gl_context.h"

#include <cstdlib>
#include <filesystem>

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>

#include "assets/embedded_assets.h"
#include "scene/builders/scenarios.h"
#include "scene/pieces.h"
#include "scene/storage/local_storage.h"
#include "ui/dialogs/dialog_host.h"
#include "ui/dialogs/modal_dialog.h"
#include "ui/shell/app_shell.h"
#include "ui/theme/theme.h"

namespace {

constexpr int kPiecesPerRow = 16;
constexpr double kPieceSpacing = 1.2;  // metres between neighbouring blocks, so none overlap

QApplication* dialogApplication() {
  QApplication* application = molvar::bench::benchApplication();
  static const bool themed = application && molvar::theme::applyTheme(*application).ok();
  (void)themed;
  return application;
}

// A save as large as a document may be: pieceLimit blocks on a grid.
molvar::SceneDocument largeSave(int index) {
  molvar::SceneDocument document =
      molvar::makeScene(molvar::Scenario::empty, "Save " + std::to_string(index));
  document.pieces.clear();
  document.bonds.clear();
  for (std::size_t i = 0; i < molvar::pieceLimit; ++i) {
    const double x = static_cast<double>(i % kPiecesPerRow) * kPieceSpacing;
    const double z = static_cast<double>(i / kPiecesPerRow) * kPieceSpacing;
    document.pieces.push_back(molvar::makePiece(molvar::Shape::cube, {x, 0.5, z}));
  }
  return document;
}

std::filesystem::path fullStore() {
  const auto folder =
      std::filesystem::temp_directory_path() / ("molvar-bench-dialogs-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  molvar::LocalStorage storage{molvar::KeyValueStore(folder)};
  for (std::size_t i = 0; i < molvar::saveCapacity; ++i) {
    if (!storage.storeSavedScene(largeSave(static_cast<int>(i)), true)) return {};
  }
  return folder;
}

// From the press of the file button to the dialog laid out on the screen with all twelve rows.
void BM_FilesDialogOpenTwelveLargeSaves(benchmark::State& state) {
  if (!dialogApplication() || !std::getenv("DISPLAY")) {
    state.SkipWithError("needs a display with OpenGL");
    return;
  }
  const std::filesystem::path folder = fullStore();
  if (folder.empty()) {
    state.SkipWithError("the saves could not be stored");
    return;
  }
  QMainWindow window;
  window.resize(1440, 900);
  molvar::shell::AppShellOptions options;
  options.assets = &molvar::embeddedAssets();
  options.storeFolder = folder;
  auto* shell = new molvar::shell::AppShell(std::move(options), &window);
  window.setCentralWidget(shell);
  window.show();
  QElapsedTimer waited;
  waited.start();
  while (!(shell->controller() && shell->currentStatus()) && waited.elapsed() < 60000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  if (!shell->controller()) {
    state.SkipWithError("the shell did not start");
    return;
  }
  auto* host = new molvar::dialogs::DialogHost(*shell, window, molvar::embeddedAssets());
  double backdropMs = 0;
  double screenMs = 0;
  for (auto _ : state) {
    host->open("files");
    // Laid out and painted: the dialog's own work, apart from the window's compositing.
    benchmark::DoNotOptimize(host->current()->grab());
    state.PauseTiming();
    // On the screen: the window composited again with its 3D view (on Mesa's software renderer the
    // compositing of the GL view dominates).
    QElapsedTimer screen;
    screen.start();
    host->current()->repaint();
    screenMs += static_cast<double>(screen.nsecsElapsed()) / 1e6;
    if (!host->current() || shell->saves().size() != molvar::saveCapacity) {
      state.SkipWithError("the dialog did not list the twelve saves");
      break;
    }
    // The blurred picture of the window that follows on the next turn of the event loop, apart.
    QElapsedTimer backdrop;
    backdrop.start();
    QCoreApplication::processEvents();
    backdropMs += static_cast<double>(backdrop.nsecsElapsed()) / 1e6;
    host->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
  state.counters["backdrop_ms"] = benchmark::Counter(backdropMs, benchmark::Counter::kAvgIterations);
  state.counters["screen_ms"] = benchmark::Counter(screenMs, benchmark::Counter::kAvgIterations);
  shell->aboutToClose();
}
BENCHMARK(BM_FilesDialogOpenTwelveLargeSaves)->Unit(benchmark::kMillisecond);

}  // namespace
