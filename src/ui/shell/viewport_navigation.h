// The camera's own input on the drawing surface: right-button orbit and middle-button pan (or free look),
// the wheel's zoom, the free camera's keys by their place on the keyboard, and touch (one finger orbits,
// two pinch and pan, a tap clicks). The controller's tools take their input from the stage view itself;
// this only feeds the camera input of whichever controller is running.
#pragma once

#include <functional>
#include <map>
#include <optional>

#include <QObject>
#include <QPointF>

class QKeyEvent;
class QTouchEvent;
class QWidget;

#include "render/logic/camera_rig.h"

namespace molvar::shell {

class ViewportNavigation : public QObject {
 public:
  // `send` hands one camera input to the running controller; `live` says whether one runs (without one,
  // every event passes untouched). The navigation lives as a child of `view`.
  ViewportNavigation(QWidget& view, std::function<bool()> live, std::function<void(const CameraInput&)> send);
  ~ViewportNavigation() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool viewEvent(QEvent& event);
  void keyEvent(const QKeyEvent& event);
  void touch(QTouchEvent& event);
  void tap(const QPointF& at);

  QWidget& view_;
  std::function<bool()> live_;
  std::function<void(const CameraInput&)> send_;
  std::optional<QPointF> last_;  // the pointer's previous place while a button is held
  // Touch: the fingers' previous places, and whether the touch is still a tap.
  std::map<int, QPointF> fingers_;
  bool tapping_ = false;
  QPointF tapStart_;
  // The key event last heard, told apart from the next by more than its address.
  struct KeySeen {
    const QEvent* event = nullptr;
    int type = 0;
    quint64 timestamp = 0;
    int key = 0;
    friend bool operator==(const KeySeen&, const KeySeen&) = default;
  };
  KeySeen lastKey_;
};

}  // namespace molvar::shell
