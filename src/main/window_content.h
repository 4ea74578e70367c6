// What fills the window: the application's interface, made by a factory that the host calls once the
// window exists. The host knows it only through this face, so the interface can grow without the host.
#pragma once

#include <functional>
#include <memory>
#include <string>

class QMainWindow;
class QString;
class QWidget;

namespace molvar {

class AssetTable;
class WindowService;

class WindowContent {
 public:
  virtual ~WindowContent() = default;

  // The central widget; the window takes it over.
  virtual QWidget* widget() = 0;

  // Asked before a close that the user asked for (the window's close button, the tray's quit), never when
  // the system ends the program: false keeps the window open (the user chose to keep unstored work).
  virtual bool mayClose() { return true; }

  // Runs once as the window closes, by any way out, before the program exits (the autosave draft).
  virtual void aboutToClose() {}

  // Opens a scene file the user named outside the window: on the command line (called once the content
  // is made, before the first event, so the file takes the start scene's place) or by starting Molvar
  // again while it runs. The path is absolute; the file is checked like any import.
  virtual void openSceneFile(const QString& path) { static_cast<void>(path); }
};

// What the host hands to the interface it starts.
struct HostServices {
  QMainWindow& window;
  WindowService& windowService;
  const AssetTable& assets;
  // Names the tray's quit entry in the interface's language; may be called before the tray exists.
  std::function<void(const QString& text)> setQuitText = {};
};

struct ContentResult {
  std::unique_ptr<WindowContent> content;
  std::string error;  // set when the interface could not be created
};

using ContentFactory = std::function<ContentResult(HostServices&)>;

// The dark, quiet content shown until the interface is there: the wordmark on the window's background.
ContentResult makePlaceholderContent(HostServices& services);

}  // namespace molvar
