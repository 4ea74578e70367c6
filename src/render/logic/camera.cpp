/*
 * Derives the camera's axes and matrices from its position and orientation, and converts between
 * quaternions and yaw, pitch and roll. lookAt writes the orientation that the axis getters and
 * viewMatrix read on demand, so no derived copy can go stale. eulerYxz takes apart the rotation
 * that fromEulerYxz builds, as long as the pitch stays off straight up and down.
 */
#include "render/logic/camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat3x3.hpp>

namespace molvar {
namespace {

// Below this the view is taken as straight up or down and the up vector is nudged.
constexpr double kParallelEpsilon = 1e-12;

}  // namespace

Vec3 PerspectiveCamera::viewDirection() const { return glm::normalize(orientation * Vec3(0, 0, -1)); }
Vec3 PerspectiveCamera::right() const { return glm::normalize(orientation * Vec3(1, 0, 0)); }
Vec3 PerspectiveCamera::up() const { return glm::normalize(orientation * Vec3(0, 1, 0)); }

void PerspectiveCamera::lookAt(const Vec3& point) {
  Vec3 back = position - point;
  if (glm::dot(back, back) < kParallelEpsilon) return;
  back = glm::normalize(back);
  Vec3 side = glm::cross(Vec3(0, 1, 0), back);
  // Looking straight down, back is (0, 1, 0) and the substitute up (0, 0, -1) gives side (1, 0,
  // 0), so -z points up in the view.
  if (glm::dot(side, side) < kParallelEpsilon) side = glm::cross(Vec3(0, 0, back.y > 0 ? -1 : 1), back);
  side = glm::normalize(side);
  const Vec3 up = glm::cross(back, side);
  orientation = glm::normalize(glm::quat_cast(glm::dmat3(side, up, back)));
}

glm::dmat4 PerspectiveCamera::viewMatrix() const {
  return glm::inverse(glm::translate(glm::dmat4(1), position) * glm::mat4_cast(orientation));
}

glm::dmat4 PerspectiveCamera::projectionMatrix() const {
  return glm::perspective(glm::radians(fovDegrees), aspect, near, far);
}

EulerYxz eulerYxz(const glm::dquat& orientation) {
  const glm::dmat3 m = glm::mat3_cast(orientation);
  // m[column][row]; the y-x-z decomposition reads row 2 / column 3 for the pitch.
  const double m23 = m[2][1];
  EulerYxz angles;
  angles.pitch = std::asin(-std::clamp(m23, -1.0, 1.0));
  if (std::abs(m23) < 0.9999999) {
    angles.yaw = std::atan2(m[2][0], m[2][2]);
    angles.roll = std::atan2(m[0][1], m[1][1]);
  } else {
    // At a pitch of 90 degrees yaw and roll turn about the same axis, so the whole turn goes to
    // yaw and roll stays 0.
    angles.yaw = std::atan2(-m[0][2], m[0][0]);
  }
  return angles;
}

glm::dquat fromEulerYxz(double pitch, double yaw, double roll) {
  return glm::angleAxis(yaw, Vec3(0, 1, 0)) * glm::angleAxis(pitch, Vec3(1, 0, 0)) *
         glm::angleAxis(roll, Vec3(0, 0, 1));
}

}  // namespace molvar
