/*
 * Moves the view camera from input events and a step per frame. The input handlers record held
 * keys, the current drag and motion queued in OrbitControl; frame then glides towards a requested
 * point, runs the step of the current mode and advances the shake. Free look is the exception and
 * turns the camera as soon as the pointer moves. The orbiting modes share one target, and a room,
 * if set, bounds the camera through OrbitControl::update and keepInRoom. The shake is kept apart
 * from the camera position, and ShakeScope adds it while it lives.
 */
#include "render/logic/camera_rig.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace molvar {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// Glide and follow approach their goal with a time constant of 1/6 s.
constexpr double kGlideRate = 6;
// Squared distance: a glide ends within 0.01 of its goal.
constexpr double kArrivalSquared = 0.0001;
constexpr double kCinemaFollowShare = 0.45;
constexpr double kCinemaTurnRate = -0.084;  // rad/s of azimuth
constexpr double kDebrisDistance = 3.5;
constexpr double kDebrisPull = 0.65;

// Switching to an orbiting mode closer than this to the target would orbit inside the camera.
constexpr double kMinOrbitStandoff = 0.9;
constexpr double kNewTargetAhead = 4;
constexpr double kReadTargetAhead = 6;

constexpr double kFreeLookRate = 0.0027;  // rad per interface pixel at sensitivity 1
// Short of a right angle (about 1.571), so free look never reaches straight up or down, where yaw
// and roll merge.
constexpr double kMaxPitch = 1.48;
constexpr double kFlySpeed = 4.8;
constexpr double kFlySpeedFast = 12;
constexpr Vec3 kFlyMin{-60, 0.25, -60};
constexpr Vec3 kFlyMax{60, 55, 60};

constexpr double kKeyTurnRate = 0.75;
constexpr double kWheelBase = 0.95;
constexpr double kWheelNotch = 100;

constexpr double kMaxShake = 0.11;
constexpr double kShakePerPower = 0.0025;
constexpr double kShakeFrequency = 47;
constexpr double kShakeDecay = 11;
constexpr double kShakeVerticalRatio = 0.81;
constexpr double kShakeVerticalShare = 0.51;

Vec3 clampToWorld(const Vec3& point) {
  const Vec3 limit(CameraRig::kWorldLimit);
  return glm::clamp(point, -limit, limit);
}

}  // namespace

bool CameraRoom::contains(const Vec3& point) const {
  return glm::all(glm::greaterThanEqual(point, min)) && glm::all(glm::lessThanEqual(point, max));
}

Vec3 CameraRoom::clampTarget(const Vec3& point, double standoff) const {
  const Vec3 low(min.x + standoff, std::min(0.0, min.y), min.z + standoff);
  const Vec3 high = max - Vec3(standoff);
  // With x from -5 to 5 and a standoff of 1.6 the target may lie from -3.4 to 3.4. In a room
  // narrower than twice the standoff low exceeds high; raising high to low keeps the clamp valid
  // and pins the target to low.
  return glm::clamp(point, low, glm::max(low, high));
}

Vec3 CameraRoom::pulledIn(const Vec3& position, const Vec3& target) const {
  const Vec3 offset = position - target;
  const double distance = glm::length(offset);
  if (contains(position) || distance == 0) return position;
  const Vec3 direction = offset / distance;
  return target + direction * std::min(distance, exitDistance(target, direction));
}

// Takes the nearest wall along the ray. From x and z of 4, with walls at 10 and direction (0.6, 0,
// 0.8), x is met after 10 and z after 7.5, so the result is 7.5; y is skipped because the ray does
// not move along it.
double CameraRoom::exitDistance(const Vec3& from, const Vec3& direction) const {
  double exit = std::numeric_limits<double>::infinity();
  for (int axis = 0; axis < 3; ++axis) {
    const double d = direction[axis];
    if (d == 0) continue;
    const double wall = d > 0 ? max[axis] : min[axis];
    exit = std::min(exit, std::max(0.0, (wall - from[axis]) / d));
  }
  return exit;
}

void CameraRig::input(const CameraInput& event) {
  struct Dispatch {
    CameraRig& rig;
    void operator()(const camera_input::Key& key) const {
      if (key.down) {
        rig.keyDown(key.code, key.fromEditableField);
      } else {
        rig.keyUp(key.code);
      }
    }
    void operator()(const camera_input::FocusLost&) const { rig.focusLost(); }
    void operator()(const camera_input::Press& press) const {
      rig.pointerPress(press.button, press.modifierHeld);
    }
    void operator()(const camera_input::Release&) const { rig.pointerRelease(); }
    void operator()(const camera_input::Move& move) const { rig.pointerMove(move.dx, move.dy); }
    void operator()(const camera_input::Wheel& wheel) const { rig.wheel(wheel.delta); }
    void operator()(const camera_input::TouchRotate& touch) const { rig.touchRotate(touch.dx, touch.dy); }
    void operator()(const camera_input::TouchPinch& pinch) const {
      rig.touchPinch(pinch.spreadRatio, pinch.dx, pinch.dy);
    }
    void operator()(const camera_input::Reset&) const { rig.reset(); }
  };
  std::visit(Dispatch{*this}, event);
}

void OrbitControl::clearPending() {
  pendingAzimuth_ = 0;
  pendingPolar_ = 0;
  pendingPan_ = Vec3(0);
  pendingScale_ = 1;
}

// Rebuilds the position from spherical coordinates about the target: azimuth from +z towards +x,
// polar from straight up. A call applies 0.11 of the queued turn and pan and keeps 0.89, so a
// queued radian yields 0.11, then 0.098, and adds up to the full radian. The share is per call,
// not per second; the dolly scale is applied at once.
void OrbitControl::update(PerspectiveCamera& camera) {
  const Vec3 offset = camera.position - target;
  double radius = glm::length(offset);
  double azimuth = std::atan2(offset.x, offset.z);
  double polar = radius > 0 ? std::acos(std::clamp(offset.y / radius, -1.0, 1.0)) : kMinPolar;

  azimuth += pendingAzimuth_ * kDamping;
  // The upper limit lies just short of horizontal, so the orbit stays above the target's height;
  // the lower one keeps it off the vertical, where the azimuth is lost.
  polar = std::clamp(polar + pendingPolar_ * kDamping, kMinPolar, kMaxPolar);
  radius = std::clamp(radius * pendingScale_, kMinDistance, kMaxDistance);
  target = clampToWorld(target + pendingPan_ * kDamping);
  if (room) target = room->clampTarget(target, kMinDistance);

  camera.position = target + radius * Vec3(std::sin(polar) * std::sin(azimuth), std::cos(polar),
                                           std::sin(polar) * std::cos(azimuth));
  if (room) camera.position = room->pulledIn(camera.position, target);
  camera.lookAt(target);

  pendingAzimuth_ *= 1 - kDamping;
  pendingPolar_ *= 1 - kDamping;
  pendingPan_ *= 1 - kDamping;
  pendingScale_ = 1;
}

CameraRig::CameraRig() { restore(defaultCamera()); }

void CameraRig::keyDown(std::string_view code, bool fromEditableField) {
  // Only presses are filtered: keyUp takes releases from anywhere, so a key held while focus moves
  // into a field does not stick.
  if (!fromEditableField) keys_.emplace(code);
}

void CameraRig::keyUp(std::string_view code) {
  if (const auto it = keys_.find(code); it != keys_.end()) keys_.erase(it);
}

void CameraRig::focusLost() {
  keys_.clear();
  dragging_ = false;
  orbitDrag_ = OrbitDrag::none;
}

void CameraRig::pointerPress(PointerButton button, bool modifierHeld) {
  if (mode_ == CameraMode::free) {
    if (button == PointerButton::right && navigating_) dragging_ = true;
    return;
  }
  if (!orbit_.enabled || button == PointerButton::left) return;
  // Middle pans and right rotates; a held modifier swaps the two.
  const bool rotate = (button == PointerButton::right) != modifierHeld;
  orbitDrag_ = rotate ? OrbitDrag::rotate : OrbitDrag::pan;
}

void CameraRig::pointerRelease() {
  dragging_ = false;
  orbitDrag_ = OrbitDrag::none;
}

void CameraRig::pointerMove(double dx, double dy) {
  if (dragging_ && mode_ == CameraMode::free) {
    // At sensitivity 0.8 a move of 100 pixels turns by 0.216 rad. The orientation is rebuilt
    // without roll, so dragging levels the camera.
    yaw_ -= kFreeLookRate * sensitivity * dx;
    pitch_ = std::clamp(pitch_ - kFreeLookRate * sensitivity * dy, -kMaxPitch, kMaxPitch);
    camera_.orientation = fromEulerYxz(pitch_, yaw_);
    return;
  }
  if (!orbit_.enabled) return;
  if (orbitDrag_ == OrbitDrag::rotate) {
    rotateBy(dx, dy);
  } else if (orbitDrag_ == OrbitDrag::pan) {
    panBy(dx, dy);
  }
}

// A drag as long as the viewport is high queues one turn times the sensitivity, 288 degrees at
// 0.8. Both axes divide by the height, so a pixel means the same angle either way.
void CameraRig::rotateBy(double dx, double dy) {
  orbit_.rotateAzimuth(-kTwoPi * sensitivity * dx / viewportHeight_);
  orbit_.rotatePolar(-kTwoPi * sensitivity * dy / viewportHeight_);
}

void CameraRig::touchRotate(double dx, double dy) {
  if (orbit_.enabled) rotateBy(dx, dy);
}

void CameraRig::touchPinch(double spreadRatio, double dx, double dy) {
  if (!orbit_.enabled || !(spreadRatio > 0)) return;
  // Fingers moving apart bring the camera nearer, as a pinch zoom does.
  orbit_.dolly(std::pow(1 / spreadRatio, sensitivity));
  panBy(dx, dy);
}

void CameraRig::panBy(double dx, double dy) {
  // Moves the view so that a point at the target's depth follows the pointer.
  const double distance = glm::length(camera_.position - orbit_.target);
  // Height of the view at the target's depth over its height in pixels: at distance 10, 31 degrees
  // and 1000 pixels that is 5.546 / 1000, about 0.0055.
  const double metresPerPixel =
      2 * distance * std::tan(glm::radians(camera_.fovDegrees) / 2) / viewportHeight_;
  orbit_.pan(-camera_.right() * (dx * metresPerPixel) + camera_.up() * (dy * metresPerPixel));
}

void CameraRig::wheel(double delta) {
  if (!orbit_.enabled || orbitDrag_ != OrbitDrag::none || delta == 0) return;
  // One notch at sensitivity 0.8 gives 0.95^0.8, about 0.96. Turning away multiplies the distance
  // by it and turning towards the user divides, so opposite notches cancel within the distance
  // limits.
  const double factor = std::pow(kWheelBase, sensitivity * std::abs(delta) / kWheelNotch);
  orbit_.dolly(delta < 0 ? factor : 1 / factor);
}

void CameraRig::setViewport(double width, double height) {
  // An empty size keeps the previous values, since the height is a divisor in rotateBy and panBy.
  if (width <= 0 || height <= 0) return;
  viewportHeight_ = height;
  camera_.aspect = width / height;
}

void CameraRig::setNavigation(bool navigating) {
  navigating_ = navigating;
  // Depends on the mode as well, so setMode must call this after it has stored the new mode.
  orbit_.enabled = navigating_ && mode_ == CameraMode::orbit;
  if (!orbit_.enabled) orbitDrag_ = OrbitDrag::none;
}

void CameraRig::setRoom(const std::optional<CameraRoom>& room) {
  orbit_.room = room;
  keepInRoom();
}

void CameraRig::keepInRoom() {
  const std::optional<CameraRoom>& room = orbit_.room;
  if (!room || room->contains(camera_.position)) return;
  if (mode_ == CameraMode::free || mode_ == CameraMode::fixed) {
    // Looking about from where it stands: it stops at the wall with its view unchanged.
    camera_.position = glm::clamp(camera_.position, room->min, room->max);
    return;
  }
  orbit_.target = room->clampTarget(orbit_.target, OrbitControl::kMinDistance);
  camera_.position = room->pulledIn(camera_.position, orbit_.target);
  camera_.lookAt(orbit_.target);
}

void CameraRig::readFreeLookAngles() {
  const EulerYxz angles = eulerYxz(camera_.orientation);
  yaw_ = angles.yaw;
  pitch_ = std::clamp(angles.pitch, -kMaxPitch, kMaxPitch);
}

void CameraRig::setMode(CameraMode mode) {
  if (mode_ == mode) return;
  mode_ = mode;
  dragging_ = false;
  readFreeLookAngles();
  const bool orbiting = mode == CameraMode::orbit || mode == CameraMode::cinema || mode == CameraMode::debris;
  // A camera almost on the old target gets a new one 4 ahead along its view; otherwise the old
  // target stays.
  if (orbiting && glm::length(camera_.position - orbit_.target) < kMinOrbitStandoff) {
    orbit_.target = clampToWorld(camera_.position + camera_.viewDirection() * kNewTargetAhead);
  }
  setNavigation(navigating_);
}

void CameraRig::restore(const SceneCamera& view) {
  origin_ = view;
  glideTarget_.reset();
  camera_.position = view.position;
  orbit_.target = view.target;
  camera_.lookAt(orbit_.target);
  // Motion still queued for the previous view would otherwise be applied to the restored one by
  // update.
  orbit_.clearPending();
  orbit_.update(camera_);
  setMode(view.mode);
  // A restore within the same mode must not leave free look holding the previous view's angles.
  readFreeLookAngles();
}

void CameraRig::jolt(double power) {
  if (!shakeEnabled || reduced) return;
  // The new strength replaces what is left of the last shake; a power of 44 or more reaches the
  // cap of 0.11.
  shake_ = std::min(kMaxShake, kShakePerPower * power);
}

SceneCamera CameraRig::read() const {
  SceneCamera view;
  view.mode = mode_;
  view.position = clampToWorld(camera_.position);
  // Free and fixed views are not aimed at the orbit target, so a point 6 ahead along the view is
  // stored instead.
  const bool looking = mode_ == CameraMode::free || mode_ == CameraMode::fixed;
  view.target =
      clampToWorld(looking ? camera_.position + camera_.viewDirection() * kReadTargetAhead : orbit_.target);
  return view;
}

void CameraRig::glide(double k) {
  if (!glideTarget_) return;
  if (mode_ == CameraMode::fixed || mode_ == CameraMode::free) setMode(CameraMode::orbit);
  // Camera and target move by the same step, which keeps the distance and the view direction.
  const Vec3 step = (*glideTarget_ - orbit_.target) * (reduced ? 1.0 : k);
  camera_.position += step;
  orbit_.target += step;
  const Vec3 rest = *glideTarget_ - orbit_.target;
  if (glm::dot(rest, rest) < kArrivalSquared) glideTarget_.reset();
}

void CameraRig::fly(double dt) {
  const Vec3 forward = camera_.viewDirection();
  const Vec3 across = glm::cross(forward, Vec3(0, 1, 0));
  // Looking straight up or down leaves no horizontal sideways direction, so the camera's own right
  // axis is used.
  const Vec3 right = glm::dot(across, across) > 1e-12 ? glm::normalize(across) : camera_.right();
  Vec3 move(0);
  if (keyHeld("KeyW")) move += forward;
  if (keyHeld("KeyS")) move -= forward;
  if (keyHeld("KeyD")) move += right;
  if (keyHeld("KeyA")) move -= right;
  if (keyHeld("KeyE")) move += Vec3(0, 1, 0);
  if (keyHeld("KeyQ")) move -= Vec3(0, 1, 0);
  if (glm::dot(move, move) == 0) return;
  const double speed = keyHeld("ShiftLeft") ? kFlySpeedFast : kFlySpeed;
  camera_.position += glm::normalize(move) * (dt * speed * sensitivity);
  camera_.position = glm::clamp(camera_.position, kFlyMin, kFlyMax);
  keepInRoom();
}

void CameraRig::followAndCircle(double dt, double k, const std::optional<Vec3>& follow) {
  const bool debris = mode_ == CameraMode::debris;
  if (follow) {
    const Vec3 step = (*follow - orbit_.target) * k * (debris ? 1.0 : kCinemaFollowShare);
    const Vec3 target = clampToWorld(orbit_.target + step);
    // Uses the step left after clamping, not the one asked for, so the offset from the target is
    // unchanged at the world's limit.
    camera_.position += target - orbit_.target;
    orbit_.target = target;
    if (debris) {
      const Vec3 offset = camera_.position - orbit_.target;
      const double length = glm::length(offset);
      if (length > 0) camera_.position += (offset * (kDebrisDistance / length) - offset) * (k * kDebrisPull);
    }
  }
  if (!debris && !reduced) {
    const double angle = kCinemaTurnRate * dt;
    const Vec3 offset = camera_.position - orbit_.target;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    // Turns the offset about the vertical axis through the target, keeping height and distance; at
    // 0.084 rad/s a full circle takes about 75 s.
    camera_.position =
        orbit_.target + Vec3(offset.x * c + offset.z * s, offset.y, -offset.x * s + offset.z * c);
  }
  keepInRoom();
  camera_.lookAt(orbit_.target);
}

void CameraRig::orbitFrame(double dt) {
  if (keyHeld("KeyQ")) orbit_.rotateAzimuth(-kKeyTurnRate * dt);
  if (keyHeld("KeyE")) orbit_.rotateAzimuth(kKeyTurnRate * dt);
  orbit_.update(camera_);
}

void CameraRig::frame(double dt, std::optional<Vec3> follow) {
  // Depending on dt this way makes the approach independent of the frame rate: 1/60 s gives 0.095,
  // and two such frames cover as much as one of 1/30 s.
  const double k = 1 - std::exp(-kGlideRate * dt);
  // Comes before the switch because a glide can change the mode to orbit, whose step must then run
  // in this frame.
  glide(k);
  switch (mode_) {
    case CameraMode::free:
      if (navigating_) fly(dt);
      break;
    case CameraMode::cinema:
    case CameraMode::debris: followAndCircle(dt, k, follow); break;
    case CameraMode::orbit: orbitFrame(dt); break;
    case CameraMode::fixed: break;
  }
  phase_ += kShakeFrequency * dt;
  shake_ *= std::exp(-kShakeDecay * dt);
}

// Displaces along world x and y, not the camera's axes. The vertical part runs at 0.81 of the
// phase and about half the strength, so the motion is not a straight line.
Vec3 CameraRig::shakeOffset() const {
  return {std::cos(phase_) * shake_, std::sin(kShakeVerticalRatio * phase_) * shake_ * kShakeVerticalShare,
          0};
}

}  // namespace molvar
