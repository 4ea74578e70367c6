// What a user notices of the dialogs: how long the scene file dialog takes to open with the store full of
// large saves (it lists them afresh from the store, validates each, and builds a row per save).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>

#include "main/assets/embedded_assets.h"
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
  static int argc = 1;
  static char name[] = "molvar-bench";
  static char* argv[] = {name, nullptr};
  if (QCoreApplication::instance() == nullptr) new QApplication(argc, argv);
  auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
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
  for (auto _ : state) {
    host->open("files");
    QCoreApplication::processEvents();  // laid out and painted once
    state.PauseTiming();
    if (!host->current() || shell->saves().size() != molvar::saveCapacity) {
      state.SkipWithError("the dialog did not list the twelve saves");
      break;
    }
    host->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
  shell->aboutToClose();
}
BENCHMARK(BM_FilesDialogOpenTwelveLargeSaves)->Unit(benchmark::kMillisecond);

}  // namespace
