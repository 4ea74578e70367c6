// Where a live piece is: the records the physics hands the drawing and the viewport, by piece id, so that
// neither needs the physics engine's bodies.
#pragma once

#include <string>

#include <glm/gtc/quaternion.hpp>

#include "scene/types.h"
#include "scene/vector_math.h"

namespace molvar {

struct Pose {
  Vec3 pos{0, 0, 0};
  Quat rot;
  friend bool operator==(const Pose&, const Pose&) = default;
};

// A piece's pose after the latest step and before it: drawing interpolates from `previous` to `pose`.
struct PiecePose {
  std::string id;
  Pose pose;
  Pose previous;
};

// Where a piece is drawn a share `alpha` of the way through the latest step: its position lerped and its
// rotation slerped from `previous` to `pose`. Every viewport draws, picks and reports by this one rule.
inline Pose interpolate(const PiecePose& piece, double alpha) {
  const Vec3 position = piece.previous.pos + alpha * (piece.pose.pos - piece.previous.pos);
  return {position,
          fromGlm(glm::slerp(unitRotation(piece.previous.rot), unitRotation(piece.pose.rot), alpha))};
}

}  // namespace molvar
