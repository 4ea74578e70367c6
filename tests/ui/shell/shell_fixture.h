// The real shell in a real window on the test's display, with a store folder of its own.
#pragma once

#include <filesystem>
#include <memory>

#include <QMainWindow>

#include "ui/shell/app_shell.h"

namespace molvar::testing {

// The application, made and themed on first use.
void shellApplication();

std::filesystem::path freshFolder(const char* name);

struct ShellWindow {
  std::unique_ptr<QMainWindow> window;
  shell::AppShell* shell = nullptr;

  // Closes the window the way a user does: the closing handler runs, then the controller goes.
  void close();
};

// A window of 1440 × 900 holding an AppShell over `options` (assets and window service filled in).
ShellWindow openShell(shell::AppShellOptions options, QSize size = {1440, 900});

// Waits until the shell has a controller and a status (or start-up failed); false on time-out.
bool waitForStart(shell::AppShell& shell);

// Runs the event loop until `done` or the time runs out.
// The default is generous: a loaded machine with software GL starts the shell slowly.
bool waitUntil(const std::function<bool()>& done, int milliseconds = 120000);

}  // namespace molvar::testing
