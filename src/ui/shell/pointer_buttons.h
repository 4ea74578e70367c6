// The mouse buttons the viewport understands: the left one for the tools, the right and middle ones for
// the camera. Any other (the Back and Forward thumb buttons, say) means nothing on the stage, so it can
// neither strike nor select nor move the camera.
#pragma once

#include <optional>

#include <Qt>

#include "render/logic/camera_rig.h"

namespace molvar::shell {

inline std::optional<PointerButton> pointerButtonOf(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton: return PointerButton::left;
    case Qt::MiddleButton: return PointerButton::middle;
    case Qt::RightButton: return PointerButton::right;
    default: return std::nullopt;
  }
}

}  // namespace molvar::shell
