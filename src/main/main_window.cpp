#include "main/main_window.h"

#include <cstdint>
#include <string>

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QWindow>

#if MOLVAR_HAVE_XCB
#include <xcb/xcb.h>
#endif

#include "main/app_identity.h"
#include "main/scene_file_drop.h"

namespace molvar {

namespace {

// On X11 the window system knows a window by its WM_CLASS (instance and class); docks and launchers match
// it with the desktop entry's StartupWMClass. Qt would name it after the program file and the application
// name ("molvar", "Molvar"); on Wayland the desktop file name already serves as the app id.
void applyWindowClass([[maybe_unused]] QWidget& window) {
#if MOLVAR_HAVE_XCB
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr || !window.internalWinId()) return;
  std::string value(kApplicationId);
  value.push_back('\0');
  value.append(kApplicationId);
  value.push_back('\0');
  xcb_change_property(x11->connection(), XCB_PROP_MODE_REPLACE,
                      static_cast<xcb_window_t>(window.internalWinId()), XCB_ATOM_WM_CLASS, XCB_ATOM_STRING,
                      8, static_cast<std::uint32_t>(value.size()), value.data());
#endif
}

}  // namespace

bool MainWindow::event(QEvent* event) {
  if (event->type() == QEvent::WinIdChange) applyWindowClass(*this);
  const bool handled = QMainWindow::event(event);
  // The window system frames a window some time after it is mapped; the frame shows in its margins.
  if (framedPlacement_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize ||
                           event->type() == QEvent::Expose || event->type() == QEvent::UpdateRequest)) {
    fitToFrame();
  }
  return handled;
}

void MainWindow::fitToFrame() {
  const QWindow* handle = windowHandle();
  if (!handle || !isVisible()) return;
  const QMargins margins = handle->frameMargins();
  if (margins.isNull()) return;
  const auto place = std::move(framedPlacement_);
  framedPlacement_ = {};
  if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) return;
  // A frame close to the guessed one leaves the window where it is: moving it now would be a jump.
  const QRect available = screen() ? screen()->availableGeometry() : QRect();
  if (available.isEmpty() || available.contains(frameGeometry())) return;
  const WindowPlacement framed = place({margins.left(), margins.top(), margins.right(), margins.bottom()});
  resize(framed.width, framed.height);
  move(framed.x, framed.y);
}

namespace {

// The product alone until the interface names its scene ("Domino — Molvar").
QString mainWindowTitle() {
  return QString::fromUtf8(kProductName.data(), static_cast<qsizetype>(kProductName.size()));
}

ScreenRect toScreenRect(const QRect& rect) { return {rect.x(), rect.y(), rect.width(), rect.height()}; }

}  // namespace

std::vector<ScreenArea> currentScreens() {
  std::vector<ScreenArea> screens;
  QScreen* primary = QGuiApplication::primaryScreen();
  if (primary) {
    screens.push_back({toScreenRect(primary->geometry()), toScreenRect(primary->availableGeometry()),
                       primary->devicePixelRatio()});
  }
  for (QScreen* screen : QGuiApplication::screens()) {
    if (screen == primary) continue;
    screens.push_back({toScreenRect(screen->geometry()), toScreenRect(screen->availableGeometry()),
                       screen->devicePixelRatio()});
  }
  return screens;
}

MainWindow::MainWindow() {
  setObjectName(QString::fromUtf8(kMainWindowLabel.data(), static_cast<qsizetype>(kMainWindowLabel.size())));
  setWindowTitle(mainWindowTitle());
  setMinimumSize(kMinimumWindowWidth, kMinimumWindowHeight);
  // The background is set before anything paints, so the window never flashes white while the interface
  // is still being built.
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, kWindowBackground);
  setPalette(palette);
  setAutoFillBackground(true);
  setAcceptDrops(true);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (content_ && droppedSceneFile(event->mimeData())) {
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

void MainWindow::dragMoveEvent(QDragMoveEvent* event) {
  if (content_ && droppedSceneFile(event->mimeData())) {
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

void MainWindow::dropEvent(QDropEvent* event) {
  const std::optional<QString> file = droppedSceneFile(event->mimeData());
  if (!content_ || !file) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  activateWindow();
  content_->openSceneFile(*file);
}

MainWindow::~MainWindow() = default;

void MainWindow::setContent(std::unique_ptr<WindowContent> content) {
  content_ = std::move(content);
  if (content_ && content_->widget()) setCentralWidget(content_->widget());
}

void MainWindow::showAt(const WindowPlacement& placement) {
  if (!placement.decorated) setWindowFlag(Qt::FramelessWindowHint, true);
  resize(placement.width, placement.height);
  move(placement.x, placement.y);
  Qt::WindowStates state = Qt::WindowNoState;
  if (placement.maximized) state |= Qt::WindowMaximized;
  if (placement.fullscreen) state |= Qt::WindowFullScreen;
  setWindowState(state);
  show();
  raise();
  activateWindow();
}

WindowState MainWindow::currentState() const {
  // The normal geometry is the inner rectangle; its outer corner lies a frame's width up and left.
  const QRect normal = normalGeometry();
  const QPoint frameOffset = geometry().topLeft() - frameGeometry().topLeft();
  WindowPlacement placement;
  placement.x = normal.x() - frameOffset.x();
  placement.y = normal.y() - frameOffset.y();
  placement.width = normal.width();
  placement.height = normal.height();
  placement.maximized = windowState().testFlag(Qt::WindowMaximized);
  placement.fullscreen = windowState().testFlag(Qt::WindowFullScreen);
  placement.decorated = !windowFlags().testFlag(Qt::FramelessWindowHint);
  return stateForPlacement(placement, pos().x(), pos().y(), isVisible(), devicePixelRatioF());
}

void MainWindow::bringToFront() {
  show();
  setWindowState(windowState() & ~Qt::WindowMinimized);
  raise();
  activateWindow();
}

WindowCall MainWindow::isFullscreen() const { return {true, isFullScreen(), {}}; }

WindowCall MainWindow::setFullscreen(bool fullscreen) {
  setWindowState(fullscreen ? windowState() | Qt::WindowFullScreen : windowState() & ~Qt::WindowFullScreen);
  return {true, fullscreen, {}};
}

WindowCall MainWindow::setAlwaysOnTop(bool onTop) {
  // Through the native window when it exists: changing the widget's flags would recreate the window and,
  // with it, the interface's drawing context.
  if (QWindow* handle = windowHandle()) {
    handle->setFlag(Qt::WindowStaysOnTopHint, onTop);
    return {true, onTop, {}};
  }
  setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
  return {true, onTop, {}};
}

void MainWindow::closeUnasked() {
  unasked_ = true;
  close();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (closed_) {
    event->accept();
    return;
  }
  if (!unasked_ && content_ && !content_->mayClose()) {
    event->ignore();
    return;
  }
  closed_ = true;
  if (content_) content_->aboutToClose();
  if (stateSink_) stateSink_(currentState());
  event->accept();
  if (onClosed_) onClosed_();
}

}  // namespace molvar
