#include "ui/shell/viewport_navigation.h"

#include <cmath>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTouchEvent>
#include <QWheelEvent>
#include <QWidget>

#include "controller/tool_rules.h"
#include "render/logic/camera_rig.h"
#include "ui/shell/physical_keys.h"
#include "ui/shell/pointer_buttons.h"
#include "ui/shell/shell_keyboard.h"

namespace molvar::shell {
namespace {

// A one-finger touch that ends within this distance of where it began is a tap, which the tools take as a
// click, however long it lasted (as a mouse press and release in one place is).
constexpr double kTapTravel = 10;  // interface pixels

// Ctrl, Shift or the command key swaps the orbit's rotate and pan buttons.
bool swapHeld(Qt::KeyboardModifiers modifiers) {
  return modifiers & (Qt::ControlModifier | Qt::ShiftModifier | Qt::MetaModifier);
}

double spread(const QPointF& a, const QPointF& b) { return std::hypot(a.x() - b.x(), a.y() - b.y()); }

}  // namespace

ViewportNavigation::ViewportNavigation(QWidget& view, std::function<bool()> live,
                                       std::function<void(const CameraInput&)> send)
    : QObject(&view), view_(view), live_(std::move(live)), send_(std::move(send)) {
  view_.setAttribute(Qt::WA_AcceptTouchEvents);
  // Keys go to whichever widget has the focus, and the camera flies while they are held anywhere in the
  // window; one application-wide filter sees them all, and the drawing surface's own events too.
  qApp->installEventFilter(this);
}

ViewportNavigation::~ViewportNavigation() { qApp->removeEventFilter(this); }

bool ViewportNavigation::eventFilter(QObject* watched, QEvent* event) {
  if (!live_ || !live_() || !send_ || !watched->isWidgetType() ||
      static_cast<QWidget*>(watched)->window() != view_.window())
    return false;
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      // A key nobody takes climbs to the parents as the same event: the camera hears it once.
      const auto& key = *static_cast<const QKeyEvent*>(event);
      const KeySeen seen{event, event->type(), key.timestamp(), key.key()};
      if (seen != lastKey_) keyEvent(key);
      lastKey_ = seen;
      break;
    }
    case QEvent::WindowDeactivate:
      if (watched == view_.window()) send_(camera_input::FocusLost{});
      break;
    default:
      if (watched == &view_) return viewEvent(*event);
      break;
  }
  return false;  // the shortcuts and the tools still see every key
}

bool ViewportNavigation::viewEvent(QEvent& event) {
  switch (event.type()) {
    case QEvent::MouseButtonPress: {
      const auto& mouse = static_cast<const QMouseEvent&>(event);
      if (const auto button = pointerButtonOf(mouse.button()))
        send_(camera_input::Press{*button, swapHeld(mouse.modifiers())});
      last_ = mouse.position();
      return false;
    }
    case QEvent::MouseMove: {
      const auto& mouse = static_cast<const QMouseEvent&>(event);
      if (last_ && mouse.buttons() != Qt::NoButton) {
        send_(camera_input::Move{mouse.position().x() - last_->x(), mouse.position().y() - last_->y()});
      }
      last_ = mouse.position();
      return false;
    }
    case QEvent::MouseButtonRelease:
      if (static_cast<const QMouseEvent&>(event).buttons() == Qt::NoButton) {
        send_(camera_input::Release{});
        last_.reset();
      }
      return false;
    case QEvent::Wheel: {
      auto& wheel = static_cast<QWheelEvent&>(event);
      send_(camera_input::Wheel{rigWheelDelta(wheel.angleDelta().y())});
      wheel.accept();
      return true;
    }
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel: touch(static_cast<QTouchEvent&>(event)); return true;
    case QEvent::FocusOut:
    case QEvent::Hide: send_(camera_input::Release{}); return false;
    default: return false;
  }
}

void ViewportNavigation::keyEvent(const QKeyEvent& event) {
  const std::string_view code = physicalKeyCode(event);
  if (code.empty() || event.isAutoRepeat()) return;
  const bool down = event.type() == QEvent::KeyPress;
  send_(camera_input::Key{std::string(code), down, down && takesKeys(view_.window()->focusWidget())});
}

void ViewportNavigation::touch(QTouchEvent& event) {
  event.accept();
  if (event.type() == QEvent::TouchCancel) {
    fingers_.clear();
    tapping_ = false;
    return;
  }
  std::map<int, QPointF> now;
  for (const QEventPoint& point : event.points()) {
    // From the global place: a point handed on without passing through the window has no local one.
    if (point.state() != QEventPoint::Released) now[point.id()] = view_.mapFromGlobal(point.globalPosition());
  }
  if (event.type() == QEvent::TouchBegin && now.size() == 1) {
    tapping_ = true;
    tapStart_ = now.begin()->second;
  }
  if (now.size() > 1) tapping_ = false;
  if (now.size() == 1 && fingers_.size() == 1 && now.begin()->first == fingers_.begin()->first) {
    const QPointF moved = now.begin()->second - fingers_.begin()->second;
    send_(camera_input::TouchRotate{moved.x(), moved.y()});
    if (spread(now.begin()->second, tapStart_) > kTapTravel) tapping_ = false;
  } else if (now.size() >= 2 && fingers_.size() >= 2) {
    const auto a = now.begin();
    const auto b = std::next(a);
    const auto oldA = fingers_.find(a->first);
    const auto oldB = fingers_.find(b->first);
    if (oldA != fingers_.end() && oldB != fingers_.end() && spread(oldA->second, oldB->second) > 0) {
      const QPointF middle = (a->second + b->second) / 2;
      const QPointF oldMiddle = (oldA->second + oldB->second) / 2;
      send_(camera_input::TouchPinch{spread(a->second, b->second) / spread(oldA->second, oldB->second),
                                     middle.x() - oldMiddle.x(), middle.y() - oldMiddle.y()});
    }
  }
  const bool ended = event.type() == QEvent::TouchEnd;
  if (ended && tapping_) tap(tapStart_);
  if (ended) tapping_ = false;
  fingers_ = ended ? std::map<int, QPointF>{} : now;
}

// The tools know clicks, not touches: a tap reaches them as a press and a release of the primary button.
void ViewportNavigation::tap(const QPointF& at) {
  const QPointF global = view_.mapToGlobal(at);
  QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&view_, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&view_, &release);
}

}  // namespace molvar::shell
