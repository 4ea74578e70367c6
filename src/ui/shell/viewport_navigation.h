// The camera's own input on the drawing surface: right-button orbit and middle-button pan (or free look),
// the wheel's zoom, the free camera's keys by their place on the keyboard, and touch (one finger orbits,
// two pinch and pan, a tap clicks). The controller's tools take their input from the stage view itself;
// this only feeds the camera rig of whichever controller is running.
#pragma once

#include <functional>
#include <map>
#include <optional>

#include <QObject>
#include <QPointF>

class QKeyEvent;
class QTouchEvent;
class QWidget;

namespace molvar {
class CameraRig;
}

namespace molvar::shell {

class ViewportNavigation : public QObject {
 public:
  // `rig` gives the running controller's camera rig, or nothing while there is no controller. The
  // navigation lives as a child of `view`.
  ViewportNavigation(QWidget& view, std::function<CameraRig*()> rig);
  ~ViewportNavigation() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool viewEvent(QEvent& event, CameraRig& rig);
  void keyEvent(const QKeyEvent& event, CameraRig& rig);
  void touch(QTouchEvent& event, CameraRig& rig);
  void tap(const QPointF& at);

  QWidget& view_;
  std::function<CameraRig*()> rig_;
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
