// The viewport host: the GL widget the controller draws into, and the controller's host on the desktop.
//
// Display frames come from the widget's own swaps: a requested frame schedules a repaint, `paintGL` runs
// the pending frame callbacks with one monotonic millisecond clock, and each swap schedules the next
// repaint while callbacks wait. A still picture is not redrawn: once a frame's callbacks found nothing
// to draw (the render stage's `lastDrawLive` false: paused, the camera at rest, nothing changed), the
// callbacks wait without a repaint until something may have changed: the controller touched the
// viewport, an operation published a status, pointer input, the window shown, resized or exposed. Pointer
// events on the drawing surface go to the controller's input handlers. When the GL context goes away (the
// window was re-created, the driver reset), the viewport is told while the old context is still current, and
// told again once a new context is initialised.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <QOpenGLWidget>

#include "controller/controller_host.h"
#include "ui/shell/shell_clock.h"

namespace molvar {
class AssetTable;
class AssetSource;
class RenderStage;
class StageViewport;
}  // namespace molvar

namespace molvar::shell {

class StageView : public QOpenGLWidget, public ControllerHost {
  Q_OBJECT

 public:
  // Makes the viewport over the widget's current context; `error` when it cannot.
  using ViewportFactory = std::function<std::unique_ptr<Viewport>(StageView& view, std::string& error)>;

  StageView(const AssetTable& assets, QWidget* parent = nullptr);
  ~StageView() override;

  // Whether the widget's GL context has been initialised (the viewport can be made).
  bool surfaceReady() const { return surfaceReady_; }
  // Whether the widget was shown and painted without ever getting a GL context (no OpenGL 3.3).
  bool surfaceFailed() const { return surfaceFailed_; }
  // Whether the widget's OpenGL driver draws on the processor (Mesa's llvmpipe, softpipe, swrast).
  bool softwareRenderer();
  // The renderer's files, read from the embedded asset table.
  const AssetSource& assetSource() const { return *assetSource_; }

  // Replaces how `createViewport` makes the viewport (tests make it fail).
  void setViewportFactory(ViewportFactory factory) { viewportFactory_ = std::move(factory); }
  // The clock the frame loop and the controller read (the steady clock until the shell hands its own).
  void setClock(ShellClock& clock) { clock_ = &clock; }
  // Replaces the desktop audio device the controller's sound goes to (tests render it offline).
  void setAudioOutput(OutputFactory output) { audioOutput_ = std::move(output); }
  // The render stage the viewport draws with: the widget tells it its size, the framebuffer to draw
  // into, and the loss and return of the context.
  void attachStage(StageViewport& viewport);
  void detachStage();
  // The render stage the running controller draws with, for what the controller does not do itself
  // (capture, clips); nothing while the viewport is not a render stage's.
  RenderStage* attachedStage() const;
  // Tells the controller whether the window is shown (minimizing hides it without hiding the widget).
  void refreshVisibility();
  // Something may have changed the picture: frames that wait for a change are drawn again. Inside a
  // frame of the widget's own it does nothing; the frame itself tells whether another is needed.
  void wake();
  // The last frame found the picture current, and the requested frames wait for `wake`.
  bool waitingForChange() const { return waiting_; }
  // Repaints the widget asked of Qt for its frames (not those Qt makes for an expose or a resize).
  long long framesScheduled() const { return framesScheduled_; }

  // --- ControllerHost ---------------------------------------------------------------------------------
  double now() const override;
  FrameHandle requestFrame(std::function<void(double timestamp)> tick) override;
  void cancelFrame(FrameHandle frame) override;
  bool hidden() const override;
  std::function<void()> subscribe(InputHandlers handlers) override;
  void capturePointer() override;
  std::unique_ptr<Viewport> createViewport(std::string& error) override;
  AudioEngineOptions audioOptions() override;

  // Runs `work` with the widget's context current (GL objects are made and released only so); inside a
  // paint, where it already is, `work` simply runs.
  void withContext(const std::function<void()>& work);

 signals:
  // The context is initialised and the window has shown its first composed frame: the interface and
  // whatever covers the viewport are on the screen before anything slow runs.
  void surfaceShown();
  // The first paint came and went without a GL context: the viewport can never be made on this widget.
  void surfaceUnavailable();
  // A pointer press anywhere on the drawing surface (the shell unlocks audio on it).
  void pressed();

 protected:
  void initializeGL() override;
  void paintGL() override;
  bool event(QEvent* event) override;
  void resizeGL(int width, int height) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void contextAboutToGo();
  void frameSwappedOut();
  void runPendingFrames();
  void scheduleFrame();
  void forEachSubscriber(const std::function<void(const InputHandlers&)>& call);

  const AssetTable& assets_;
  std::unique_ptr<AssetSource> assetSource_;
  ViewportFactory viewportFactory_;
  OutputFactory audioOutput_;
  StageViewport* stage_ = nullptr;
  bool surfaceReady_ = false;
  bool awaitingFirstSwap_ = false;
  bool surfaceFailed_ = false;
  bool contextGone_ = false;
  std::map<FrameHandle, std::function<void(double)>> pendingFrames_;
  FrameHandle nextHandle_ = 1;
  ShellClock* clock_ = &systemClock();
  std::map<int, InputHandlers> subscribers_;
  int nextSubscriber_ = 1;
  std::optional<bool> lastShown_;
  bool painting_ = false;
  bool waiting_ = false;
  long long framesScheduled_ = 0;
};

}  // namespace molvar::shell
