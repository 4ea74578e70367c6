// Small checks and conversions on the scene's vectors and rotations, shared by every subsystem that reads
// a pose from outside (a document, the user, the physics engine) before it trusts it.
#pragma once

#include <cmath>
#include <optional>

#include <glm/gtc/quaternion.hpp>

#include "scene/types.h"

namespace molvar {

inline bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
inline bool finite(const Quat& q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// The rotation at unit length; nothing when it has no direction to keep (zero, or not a number), so each
// caller says what stands in: the identity for a stored piece, the old rotation for an edit.
inline std::optional<Quat> normalized(const Quat& q) {
  const double length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  if (!std::isfinite(length) || length < 1e-9) return std::nullopt;
  return Quat{q.x / length, q.y / length, q.z / length, q.w / length};
}

// glm keeps w first; the scene writes it last.
inline glm::dquat toGlm(const Quat& q) { return {q.w, q.x, q.y, q.z}; }
inline Quat fromGlm(const glm::dquat& q) { return {q.x, q.y, q.z, q.w}; }
// The rotation brought back to unit length, for drawing and for matrices: a stored rotation may have
// drifted a little off it.
inline glm::dquat unitRotation(const Quat& q) { return glm::normalize(toGlm(q)); }

}  // namespace molvar
