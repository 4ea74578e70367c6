// The perspective view camera: where it stands, where it looks, and its matrices.
#pragma once

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>

#include "scene/types.h"

namespace molvar {

struct PerspectiveCamera {
  Vec3 position{0, 0, 0};
  glm::dquat orientation{1, 0, 0, 0};  // the camera looks along its local -z, up is its local +y
  double fovDegrees = 31;              // vertical
  double aspect = 1;
  double near = 0.09;
  double far = 520;

  Vec3 viewDirection() const;  // unit
  Vec3 right() const;
  Vec3 up() const;
  void lookAt(const Vec3& point);

  glm::dmat4 viewMatrix() const;
  glm::dmat4 projectionMatrix() const;
};

// Euler angles in order y, x, z (yaw about y, then pitch about the camera's x, then roll).
struct EulerYxz {
  double pitch = 0;
  double yaw = 0;
  double roll = 0;
};
EulerYxz eulerYxz(const glm::dquat& orientation);
glm::dquat fromEulerYxz(double pitch, double yaw, double roll = 0);

}  // namespace molvar
