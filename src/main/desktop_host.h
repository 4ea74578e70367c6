// The program's native entry: it creates the window `main` at its remembered place, fills it with the
// interface, puts the tray icon beside it and keeps the window's geometry when the program ends. Closing the
// window and the tray's `quit` both end the program with status 0, after the interface's closing work.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include <QIcon>
#include <QString>

#include "main/host_tray.h"
#include "main/main_window.h"
#include "main/window_content.h"
#include "main/window_state.h"

namespace molvar {

class AssetTable;

inline constexpr std::string_view kStartFailureMessage = "Molvar could not initialize";
inline constexpr int kStartFailureStatus = 1;

struct HostOptions {
  QString stateFilePath;               // empty: the default window-state file (window_state.h)
  ContentFactory contentFactory;       // empty: the placeholder
  std::optional<QIcon> windowIcon;     // unset: the branding icon of the embedded assets
  const AssetTable* assets = nullptr;  // unset: the embedded assets
};

struct HostStart {
  bool ok = false;
  QString error;
};

class DesktopHost {
 public:
  explicit DesktopHost(HostOptions options);
  ~DesktopHost();

  DesktopHost(const DesktopHost&) = delete;
  DesktopHost& operator=(const DesktopHost&) = delete;

  // Creates and shows the window, loads its content and sets up the tray; the window is gone again when
  // this fails.
  HostStart start();

  // The tray menu's handler: `show` brings the window back, `quit` closes it and ends the program.
  void chooseMenuEntry(std::string_view entry);

  // The system asks the program to end (logout, shutdown, a signal): the window closes without asking
  // anything, its closing work done, and the program ends with status 0.
  void endProgram();

  // A later start of Molvar reached this one: the window comes to the front and, when a scene file was
  // named (absolute path), the interface opens it.
  void serveLaterStart(const QString& sceneFile);

  // A scene file named on the command line; the interface opens it in place of its start scene.
  void openSceneFile(const QString& path);

  MainWindow* window() const { return window_.get(); }
  HostTray* tray() const { return tray_.get(); }
  const WindowStateFile& stateFile() const { return stateFile_; }

 private:
  HostOptions options_;
  WindowStateFile stateFile_;
  std::unique_ptr<MainWindow> window_;
  std::unique_ptr<HostTray> tray_;
  QString quitText_;  // the interface's name for the tray's quit entry, once it gave one
};

// The window icon that the tray shows: the embedded branding icon, or a null icon when there is none.
QIcon brandingIcon(const AssetTable& assets);

// "Molvar could not initialize: <reason>".
QString startFailureText(const QString& reason);

}  // namespace molvar
