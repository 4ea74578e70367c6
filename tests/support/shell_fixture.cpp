/*
 * Opens the application shell in a real window and, through startShell(), waits until it has
 * started. That path makes an empty store folder, lets the test fill it, opens the window the way
 * openShell() does and runs the event loop until the shell is ready or has failed. The application
 * is made before the first widget, as Qt requires. Folders are noted as they are made and deleted
 * when the process ends.
 */
#include "support/shell_fixture.h"

#include <QApplication>
#include <QTest>

#include <mutex>
#include <set>
#include <system_error>
#include <utility>

#include <gtest/gtest.h>

#include "assets/embedded_assets.h"
#include "ui/theme/theme.h"

namespace molvar::testing {

void shellApplication() {
  // QApplication keeps references to argc and argv, so they must live as long as it does; hence
  // the statics.
  static int argc = 1;
  static char name[] = "molvar_shell_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* application = [] {
    auto* app = new QApplication(argc, argv);
    theme::applyTheme(*app);
    return app;
  }();
  (void)application;
}

namespace {

// Each test process makes its own folders (named by its pid), so a whole run would leave thousands in the
// temporary folder; they go when the process ends, after every shell that wrote into them has closed.
class MadeFolders {
 public:
  void add(const std::filesystem::path& folder) {
    const std::lock_guard lock(mutex_);
    folders_.insert(folder);
  }
  ~MadeFolders() {
    for (const auto& folder : folders_) {
      // With an error code remove_all reports failure without throwing, which a destructor must
      // not do.
      std::error_code ignored;
      std::filesystem::remove_all(folder, ignored);
    }
  }

 private:
  std::mutex mutex_;
  std::set<std::filesystem::path> folders_;
};

MadeFolders& madeFolders() {
  static MadeFolders folders;
  return folders;
}

}  // namespace

std::filesystem::path freshFolder(const char* name) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("molvar-shell-" + std::to_string(::getpid()) + "-" + name);
  // A second call with the same name empties the folder again, so two shells open at once need
  // different names.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  madeFolders().add(folder);
  return folder;
}

ShellWindow& ShellWindow::operator=(ShellWindow&& other) noexcept {
  if (this == &other) return *this;
  // A defaulted move would go in member order and replace the clock first, leaving the old
  // window's countdowns to strike themselves off a clock already destroyed.
  window = std::move(other.window);
  clock = std::move(other.clock);
  shell = std::exchange(other.shell, nullptr);
  folder = std::move(other.folder);
  return *this;
}

void ShellWindow::close() {
  // The handler needs a live shell, so it runs before the window goes and takes the shell with it.
  // The null pointer then makes a second close() harmless.
  if (shell) shell->aboutToClose();
  window.reset();
  shell = nullptr;
}

namespace {

ShellWindow openWindow(shell::AppShellOptions options, QSize size, bool quiet) {
  shellApplication();
  ShellWindow made;
  if (!options.clock) {
    // The clock lives on the heap, so the pointer given to the shell stays valid when the
    // ShellWindow is moved.
    made.clock = std::make_unique<ManualClock>();
    options.clock = made.clock.get();
  }
  made.window = std::make_unique<QMainWindow>();
  made.window->resize(size);
  if (quiet) {
    made.window->setWindowFlag(Qt::WindowTransparentForInput);
    made.window->setAttribute(Qt::WA_ShowWithoutActivating);
  }
  options.assets = &embeddedAssets();
  made.shell = new shell::AppShell(std::move(options), made.window.get());
  // The window owns the shell from here on; `made.shell` only points at it.
  made.window->setCentralWidget(made.shell);
  made.window->show();
  if (!quiet) made.window->activateWindow();
  return made;
}

}  // namespace

ShellWindow openShell(shell::AppShellOptions options, QSize size) {
  return openWindow(std::move(options), size, false);
}

ShellWindow startShell(const ShellStart& how, shell::AppShellOptions options) {
  options.storeFolder = freshFolder(how.folder);
  if (how.prepare) {
    // The storage is gone at the end of this block, before the shell opens the same folder.
    LocalStorage storage{KeyValueStore(options.storeFolder)};
    how.prepare(storage);
  }
  // Copied because the options are moved away on the next line.
  const std::filesystem::path folder = options.storeFolder;
  ShellWindow window = openWindow(std::move(options), how.size, how.quiet);
  window.folder = folder;
  EXPECT_TRUE(waitForStart(*window.shell));
  EXPECT_FALSE(window.shell->view().startFailed);
  return window;
}

bool waitUntil(const std::function<bool()>& done, int milliseconds) {
  return QTest::qWaitFor(done, milliseconds);
}

bool waitForStart(shell::AppShell& shell) {
  // A failed start ends the wait too, so the test reports it at once instead of sitting out the
  // time limit.
  return waitUntil([&] { return (shell.controller() && shell.currentStatus()) || shell.view().startFailed; });
}

}  // namespace molvar::testing
