// The render stage brings libepoxy, whose GL header must come before any of Qt's.
#include "stage/stage_viewport.h"

#include "ui/shell/stage_view.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QWindow>

#include "assets/asset_table.h"
#include "audio/qt_audio_output.h"
#include "log/log_categories.h"
#include "render/asset_source.h"
#include "render/logic/render_budget.h"
#include "ui/shell/gl_probe.h"
#include "ui/shell/pointer_buttons.h"

namespace molvar::shell {

namespace {

// The renderer and the sound engine name their files "/assets/<rest>"; the table keys the same file
// "assets/<rest>". Anything else, and any key the table lacks, stays missing rather than being answered
// with some other file.
std::optional<std::vector<std::uint8_t>> tableBytes(const AssetTable& table, std::string_view path) {
  if (!path.starts_with('/')) return std::nullopt;
  AssetRead read = table.bytes(path.substr(1));
  if (!read.ok()) return std::nullopt;
  return std::move(read.bytes);
}

class TableAssetSource : public AssetSource {
 public:
  explicit TableAssetSource(const AssetTable& table) : table_(table) {}
  std::optional<std::vector<std::uint8_t>> read(std::string_view path) const override {
    return tableBytes(table_, path);
  }

 private:
  const AssetTable& table_;
};

}  // namespace

StageView::StageView(const AssetTable& assets, QWidget* parent)
    : QOpenGLWidget(parent), assets_(assets), assetSource_(std::make_unique<TableAssetSource>(assets)) {
  setFormat(stageSurfaceFormat());
  setObjectName(QStringLiteral("stageView"));
  setFocusPolicy(Qt::ClickFocus);
  setMouseTracking(true);
  setContextMenuPolicy(Qt::PreventContextMenu);
  // A frame that finds the picture current draws nothing, so the framebuffer must keep the last one.
  setUpdateBehavior(QOpenGLWidget::PartialUpdate);
  connect(this, &QOpenGLWidget::frameSwapped, this, &StageView::frameSwappedOut);
}

StageView::~StageView() {
  // ~QOpenGLWidget destroys the context after this part of the object is gone; its aboutToBeDestroyed
  // must not reach contextAboutToGo on what is by then only a QOpenGLWidget.
  if (QOpenGLContext* current = context()) disconnect(current, nullptr, this, nullptr);
}

double StageView::now() const { return clock_->nowMs(); }

FrameHandle StageView::requestFrame(std::function<void(double)> tick) {
  const FrameHandle handle = nextHandle_++;
  pendingFrames_.emplace(handle, std::move(tick));
  // Asked for inside a frame, it waits for the swap (or for a change, if this frame found none).
  if (!painting_ && !waiting_) scheduleFrame();
  return handle;
}

void StageView::scheduleFrame() {
  ++framesScheduled_;
  update();
}

void StageView::wake() {
  if (painting_ || !waiting_) return;
  waiting_ = false;
  if (!pendingFrames_.empty()) scheduleFrame();
}

void StageView::cancelFrame(FrameHandle frame) { pendingFrames_.erase(frame); }

void StageView::attachStage(StageViewport& viewport) {
  stage_ = &viewport;
  viewport.touched = [this] { wake(); };
  wake();
}

// The viewport is gone by now (with its controller), and its `touched` with it.
void StageView::detachStage() {
  stage_ = nullptr;
  waiting_ = false;
}

RenderStage* StageView::attachedStage() const { return stage_ ? &stage_->stage() : nullptr; }

bool StageView::hidden() const {
  const QWidget* top = window();
  return !isVisible() || (top && top->isMinimized());
}

std::function<void()> StageView::subscribe(InputHandlers handlers) {
  const int id = nextSubscriber_++;
  subscribers_.emplace(id, std::move(handlers));
  return [this, id] { subscribers_.erase(id); };
}

void StageView::capturePointer() {
  // Qt already sends every move and the release to the widget that took the press; nothing more is
  // needed for the grab to keep the pointer.
}

std::unique_ptr<Viewport> StageView::createViewport(std::string& error) {
  if (!surfaceReady_ || !viewportFactory_) {
    error = "the drawing surface is not ready";
    return nullptr;
  }
  std::unique_ptr<Viewport> viewport;
  withContext([&] { viewport = viewportFactory_(*this, error); });
  return viewport;
}

AudioEngineOptions StageView::audioOptions() {
  AudioEngineOptions options;
  const AssetTable* table = &assets_;
  options.fetch =
      immediateFetch([table](const std::string& path) -> AssetBytes { return tableBytes(*table, path); });
  options.output =
      audioOutput_ ? audioOutput_ : OutputFactory([] { return std::make_unique<audio::QtAudioOutput>(); });
  return options;
}

bool StageView::softwareRenderer() {
  bool software = false;
  withContext([&] {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    software = name != nullptr && isSoftwareRenderer(name);
  });
  return software;
}

void StageView::withContext(const std::function<void()>& work) {
  if (!context() || QOpenGLContext::currentContext() == context()) {
    work();
    return;
  }
  makeCurrent();
  work();
  doneCurrent();
}

void StageView::initializeGL() {
  connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &StageView::contextAboutToGo,
          Qt::ConnectionType(Qt::DirectConnection | Qt::UniqueConnection));
  if (!surfaceReady_) {
    surfaceReady_ = true;
    awaitingFirstSwap_ = true;
    return;
  }
  if (contextGone_) {
    contextGone_ = false;
    if (stage_) {
      const std::string error = stage_->stage().contextRestored();
      if (!error.empty()) qCWarning(logRender, "the 3D view could not be restored: %s", error.c_str());
    }
  }
}

void StageView::contextAboutToGo() {
  if (contextGone_) return;
  contextGone_ = true;
  if (!stage_) return;
  makeCurrent();
  stage_->stage().contextLost();
  doneCurrent();
}

bool StageView::event(QEvent* event) {
  const bool handled = QOpenGLWidget::event(event);
  // Qt makes the context as the widget is first painted; a paint that leaves none means it never will.
  const QWindow* native = window()->windowHandle();
  const bool paintable = isVisible() && !size().isEmpty() && native && native->isExposed();
  if (event->type() == QEvent::Paint && paintable && !surfaceReady_ && !surfaceFailed_ && !isValid()) {
    surfaceFailed_ = true;
    emit surfaceUnavailable();
  }
  return handled;
}

void StageView::paintGL() {
  if (stage_) stage_->stage().target = defaultFramebufferObject();
  painting_ = true;
  const bool ran = !pendingFrames_.empty();
  runPendingFrames();
  painting_ = false;
  // A frame that drew nothing new (or was not due under the frame cap) leaves the next one waiting only
  // when the picture is current; a frame cap's skipped turn keeps the loop going.
  if (ran && stage_) waiting_ = !stage_->stage().lastDrawLive();
  // Asked for now, the next paint follows this one even when no swap comes of it (a window not yet
  // exposed); the swap's own request merges with it.
  if (!waiting_ && !pendingFrames_.empty()) scheduleFrame();
}

void StageView::runPendingFrames() {
  if (pendingFrames_.empty()) return;
  // The callbacks ask for the next frame while they run; those wait for the next swap.
  auto due = std::move(pendingFrames_);
  pendingFrames_.clear();
  const double timestamp = clock_->frameMs();
  for (auto& [handle, tick] : due) tick(timestamp);
}

void StageView::frameSwappedOut() {
  if (awaitingFirstSwap_) {
    awaitingFirstSwap_ = false;
    emit surfaceShown();
  }
  if (!pendingFrames_.empty() && !waiting_) scheduleFrame();
}

void StageView::resizeGL(int, int) {
  waiting_ = false;
  if (stage_) stage_->stage().resize();
}

void StageView::mousePressEvent(QMouseEvent* event) {
  emit pressed();
  setFocus(Qt::MouseFocusReason);
  const std::optional<PointerButton> button = pointerButtonOf(event->button());
  if (!button) {
    event->ignore();
    return;
  }
  const PointerPress press{event->position().x(), event->position().y(), *button,
                           event->modifiers().testFlag(Qt::ShiftModifier)};
  forEachSubscriber([&](const InputHandlers& handlers) {
    if (handlers.press) handlers.press(press);
  });
  event->accept();
}

void StageView::mouseMoveEvent(QMouseEvent* event) {
  const QPointF at = event->position();
  forEachSubscriber([&](const InputHandlers& handlers) {
    if (handlers.move) handlers.move(at.x(), at.y());
  });
}

void StageView::mouseReleaseEvent(QMouseEvent* event) {
  // A thumb button let go leaves a drag of another button as it is.
  if (!pointerButtonOf(event->button())) {
    event->ignore();
    return;
  }
  forEachSubscriber([](const InputHandlers& handlers) {
    if (handlers.release) handlers.release();
  });
  event->accept();
}

void StageView::leaveEvent(QEvent* event) {
  forEachSubscriber([](const InputHandlers& handlers) {
    if (handlers.leave) handlers.leave();
  });
  QOpenGLWidget::leaveEvent(event);
}

void StageView::focusOutEvent(QFocusEvent* event) {
  forEachSubscriber([](const InputHandlers& handlers) {
    if (handlers.release) handlers.release();
  });
  QOpenGLWidget::focusOutEvent(event);
}

void StageView::showEvent(QShowEvent* event) {
  QOpenGLWidget::showEvent(event);
  refreshVisibility();
}

void StageView::hideEvent(QHideEvent* event) {
  QOpenGLWidget::hideEvent(event);
  refreshVisibility();
}

void StageView::refreshVisibility() {
  const bool shown = !hidden();
  if (lastShown_ == shown) return;
  lastShown_ = shown;
  wake();
  forEachSubscriber([shown](const InputHandlers& handlers) {
    if (handlers.visibility) handlers.visibility(shown);
  });
  if (shown) update();
}

// The handlers run on a copy taken first, so one of them may unsubscribe (the controller disposed) while
// they run; and with the context current, since the controller draws and picks through it.
void StageView::forEachSubscriber(const std::function<void(const InputHandlers&)>& call) {
  wake();
  std::vector<InputHandlers> handlers;
  handlers.reserve(subscribers_.size());
  for (const auto& entry : subscribers_) handlers.push_back(entry.second);
  withContext([&] {
    for (const InputHandlers& h : handlers) call(h);
  });
}

void StageView::contextMenuEvent(QContextMenuEvent* event) { event->accept(); }

}  // namespace molvar::shell
