// Where a live piece is: the records the physics hands the drawing and the viewport, by piece id, so that
// neither needs the physics engine's bodies.
#pragma once

#include <string>

#include "scene/types.h"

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

}  // namespace molvar
