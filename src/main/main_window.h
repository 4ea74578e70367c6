// The window `main`: the program's only window. It opens at its remembered geometry (or its default place),
// serves the window operations of the interface, and on closing runs the interface's closing work, writes
// its geometry and tells the host, which ends the program.
#pragma once

#include <functional>
#include <memory>

#include <QColor>
#include <QMainWindow>

#include "main/window_content.h"
#include "main/window_placement.h"
#include "main/window_service.h"
#include "main/window_state.h"

namespace molvar {

inline constexpr int kDefaultWindowWidth = 1440;
inline constexpr int kDefaultWindowHeight = 900;
inline constexpr int kMinimumWindowWidth = 780;
inline constexpr int kMinimumWindowHeight = 560;
inline constexpr QColor kWindowBackground{24, 24, 23};  // "#181817"

inline constexpr WindowSizeLimits kMainWindowLimits{kDefaultWindowWidth, kDefaultWindowHeight,
                                                    kMinimumWindowWidth, kMinimumWindowHeight};

class MainWindow : public QMainWindow, public WindowService {
 public:
  MainWindow();
  ~MainWindow() override;

  void setContent(std::unique_ptr<WindowContent> content);
  WindowContent* content() const { return content_.get(); }

  // Called with the state to keep as the window closes; then `onClosed`.
  void setStateSink(std::function<void(const WindowState&)> sink) { stateSink_ = std::move(sink); }
  void setOnClosed(std::function<void()> onClosed) { onClosed_ = std::move(onClosed); }

  // Puts the window where `placement` says and shows it (a stored hidden window is shown all the same:
  // a program without a visible window could not be reached).
  void showAt(const WindowPlacement& placement);
  // Asked once the window system has framed the shown window, with the frame it really gave, when the
  // window and that frame run past the screen's available area (the window was placed with a guessed
  // frame): the placement it returns is applied. A maximized or fullscreen window is left as it is.
  void setFramedPlacement(std::function<WindowPlacement(const FrameMargins&)> place) {
    framedPlacement_ = std::move(place);
  }

  // The state to store now: normal geometry, flags, in physical pixels.
  WindowState currentState() const;

  // Brings the window back from the minimized state and in front, with the keyboard focus.
  void bringToFront();

  // Closes without asking the content whether it may (the system is ending the program).
  void closeUnasked();

  WindowCall isFullscreen() const override;
  WindowCall setFullscreen(bool fullscreen) override;
  WindowCall setAlwaysOnTop(bool onTop) override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  // Each native window the widget is given carries the application identifier as its X11 class.
  bool event(QEvent* event) override;
  // A scene file dropped anywhere on the window goes to the interface, as one named on the command line.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void fitToFrame();

  std::unique_ptr<WindowContent> content_;
  std::function<void(const WindowState&)> stateSink_;
  std::function<void()> onClosed_;
  std::function<WindowPlacement(const FrameMargins&)> framedPlacement_;
  bool closed_ = false;
  bool unasked_ = false;
};

std::vector<ScreenArea> currentScreens();

}  // namespace molvar
