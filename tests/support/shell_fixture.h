// The real shell in a real window on the test's display, with a store folder of its own.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include <QMainWindow>

#include "scene/storage/local_storage.h"
#include "support/manual_clock.h"
#include "ui/shell/app_shell.h"

namespace molvar::testing {

// The application, made and themed on first use.
void shellApplication();

std::filesystem::path freshFolder(const char* name);

struct ShellWindow {
  // The shell's toasts and autosave run on it (unless the options named another clock): time moves
  // only when the test advances it. It outlives the window.
  std::unique_ptr<ManualClock> clock;
  std::unique_ptr<QMainWindow> window;
  shell::AppShell* shell = nullptr;
  std::filesystem::path folder;  // the store's, when made by startShell

  ShellWindow() = default;
  ShellWindow(ShellWindow&&) = default;
  // The window this one held goes before its clock.
  ShellWindow& operator=(ShellWindow&& other) noexcept;

  // Closes the window the way a user does: the closing handler runs, then the controller goes.
  void close();
};

// A window of 1440 × 900 holding an AppShell over `options` (assets and a manual clock filled in).
ShellWindow openShell(shell::AppShellOptions options, QSize size = {1440, 900});

// How a test starts the shell.
struct ShellStart {
  const char* folder;                               // the store folder's name, made fresh
  std::function<void(LocalStorage&)> prepare = {};  // what the store holds before the start
  QSize size = {1440, 900};
  // A window that neither takes the keyboard nor stands in the pointer's way, for tests that drive the
  // widgets directly while other tests' windows share the display.
  bool quiet = false;
};

// Opens the shell over `options` (its store folder filled in) as `how` says, and waits until it has
// started; a failure of the test when it does not.
ShellWindow startShell(const ShellStart& how, shell::AppShellOptions options = {});

// Waits until the shell has a controller and a status (or start-up failed); false on time-out.
bool waitForStart(shell::AppShell& shell);

// Runs the event loop until `done` or the time runs out.
// The default is generous: a loaded machine with software GL starts the shell slowly.
bool waitUntil(const std::function<bool()>& done, int milliseconds = 120000);

}  // namespace molvar::testing
