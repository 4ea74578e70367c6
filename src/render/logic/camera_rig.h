// The CameraRig: the view camera and everything that moves it — five modes, damped orbit navigation,
// free flight, a glide towards a point, following a piece, the cinema circle and the impact shake.
//
// Plain C++: the host forwards its input events (physical key codes such as "KeyW", pointer presses,
// moves in interface pixels, wheel steps) and calls `frame` once per drawn frame.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>

#include "render/logic/camera.h"
#include "scene/document.h"

namespace molvar {

enum class PointerButton { left, middle, right };

// The camera's own input from the drawing surface, one record per event, so that the interface hands it
// to the controller instead of holding the rig.
namespace camera_input {
struct Key {
  std::string code;  // physical key code, such as "KeyW"
  bool down = true;
  bool fromEditableField = false;
};
struct FocusLost {};
struct Press {
  PointerButton button = PointerButton::left;
  bool modifierHeld = false;
};
struct Release {};
struct Move {  // interface pixels since the previous move
  double dx = 0;
  double dy = 0;
};
struct Wheel {
  double delta = 0;
};
struct TouchRotate {
  double dx = 0;
  double dy = 0;
};
struct TouchPinch {
  double spreadRatio = 1;
  double dx = 0;
  double dy = 0;
};
struct Reset {};
}  // namespace camera_input
using CameraInput = std::variant<camera_input::Key, camera_input::FocusLost, camera_input::Press,
                                 camera_input::Release, camera_input::Move, camera_input::Wheel,
                                 camera_input::TouchRotate, camera_input::TouchPinch, camera_input::Reset>;

// The box the camera keeps inside on a stage with walls and a ceiling, so that no view ever shows the set
// from outside (its roof, the backs of its walls) or the empty world around it.
struct CameraRoom {
  Vec3 min{0, 0, 0};
  Vec3 max{0, 0, 0};

  bool contains(const Vec3& point) const;
  // Where an orbit target may be: `standoff` off the walls and under the ceiling, so that a camera
  // orbiting it at that distance fits in every direction; down to the floor (a piece may lie on it).
  Vec3 clampTarget(const Vec3& point, double standoff) const;
  // How far from `from` (inside) along the unit `direction` the box ends.
  double exitDistance(const Vec3& from, const Vec3& direction) const;
  // A camera outside the box brought in along its line to the target (inside), still looking at it.
  Vec3 pulledIn(const Vec3& position, const Vec3& target) const;
};

// Damped orbiting about a target, with the limits of Molvar's viewport.
class OrbitControl {
 public:
  static constexpr double kDamping = 0.11;
  static constexpr double kMinDistance = 1.6;
  static constexpr double kMaxDistance = 48;
  static constexpr double kMinPolar = 0.075;
  static constexpr double kMaxPolar = 0.49 * 3.14159265358979323846;

  Vec3 target{0, 0, 0};
  bool enabled = true;
  // Inside a room the target stays within it and the camera comes nearer the target where the room
  // ends short of the orbit's distance (the nearer distance then holds, as after a dolly).
  std::optional<CameraRoom> room;

  void rotateAzimuth(double radians) { pendingAzimuth_ += radians; }
  void rotatePolar(double radians) { pendingPolar_ += radians; }
  void pan(const Vec3& offset) { pendingPan_ += offset; }
  void dolly(double scale) { pendingScale_ *= scale; }
  void clearPending();

  // Applies a share of the pending motion and the limits, and aims the camera at the target.
  void update(PerspectiveCamera& camera);

 private:
  double pendingAzimuth_ = 0;
  double pendingPolar_ = 0;
  Vec3 pendingPan_{0, 0, 0};
  double pendingScale_ = 1;
};

class CameraRig {
 public:
  // The stored camera must stay inside the document's bounds.
  static constexpr double kWorldLimit = 220;

  CameraRig();

  // Input forwarded by the host: one record, or the calls it stands for.
  void input(const CameraInput& event);
  void keyDown(std::string_view code, bool fromEditableField = false);
  void keyUp(std::string_view code);
  void focusLost();
  void pointerPress(PointerButton button, bool modifierHeld);  // pressed on the drawing surface
  void pointerRelease();
  void pointerMove(double dx, double dy);  // interface pixels since the previous move
  // Wheel movement, positive when turned towards the user; one notch is about 100.
  void wheel(double delta);
  // Touch: one finger rotates; two fingers dolly by the change of their spread (new / old, above 1 when
  // they move apart) and pan by the movement of their midpoint.
  void touchRotate(double dx, double dy);
  void touchPinch(double spreadRatio, double dx, double dy);
  void setViewport(double width, double height);  // interface pixels; sets the aspect

  void setNavigation(bool navigating);
  // The stage's room, or none on an open stage (the world's limits then hold); a camera outside it comes
  // in at once.
  void setRoom(const std::optional<CameraRoom>& room);
  const std::optional<CameraRoom>& room() const { return orbit_.room; }
  void setMode(CameraMode mode);
  void restore(const SceneCamera& view);
  void reset() { restore(origin_); }
  void lookAt(const Vec3& point) { glideTarget_ = point; }
  void jolt(double power);
  SceneCamera read() const;
  void frame(double dt, std::optional<Vec3> follow = std::nullopt);

  // The current shake displacement, applied around drawing so that the stored camera never carries it.
  Vec3 shakeOffset() const;

  // Preferences; the sensitivity scales free look, orbit rotation and dolly.
  double sensitivity = 0.8;
  bool reduced = false;
  bool shakeEnabled = false;

  PerspectiveCamera& camera() { return camera_; }
  const PerspectiveCamera& camera() const { return camera_; }
  const OrbitControl& orbit() const { return orbit_; }
  CameraMode mode() const { return mode_; }
  bool navigating() const { return navigating_; }
  bool freeLookDragging() const { return dragging_; }
  double shake() const { return shake_; }
  const std::optional<Vec3>& glideTarget() const { return glideTarget_; }
  bool keyHeld(std::string_view code) const { return keys_.count(std::string(code)) > 0; }

 private:
  enum class OrbitDrag { none, rotate, pan };

  void readFreeLookAngles();
  void glide(double k);
  void fly(double dt);
  void followAndCircle(double dt, double k, const std::optional<Vec3>& follow);
  void orbitFrame(double dt);
  // Brings a camera that left the room back in: nearer its target when orbiting, to the wall otherwise.
  void keepInRoom();
  void panBy(double dx, double dy);
  void rotateBy(double dx, double dy);

  PerspectiveCamera camera_;
  OrbitControl orbit_;
  CameraMode mode_ = CameraMode::orbit;
  std::set<std::string, std::less<>> keys_;
  std::optional<Vec3> glideTarget_;
  double shake_ = 0;
  double phase_ = 0;
  bool dragging_ = false;
  bool navigating_ = true;
  SceneCamera origin_;
  double yaw_ = 0;
  double pitch_ = 0;
  OrbitDrag orbitDrag_ = OrbitDrag::none;
  double viewportHeight_ = 1;
};

// Moves the rig's camera by the current shake for as long as it lives.
class ShakeScope {
 public:
  explicit ShakeScope(CameraRig& rig) : rig_(rig), offset_(rig.shakeOffset()) {
    rig_.camera().position += offset_;
  }
  ~ShakeScope() { rig_.camera().position -= offset_; }
  ShakeScope(const ShakeScope&) = delete;
  ShakeScope& operator=(const ShakeScope&) = delete;

 private:
  CameraRig& rig_;
  Vec3 offset_;
};

}  // namespace molvar
