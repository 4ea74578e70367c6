// The pointer tools' own state: the tool a primary click uses and the strength of the force tools, the
// plane an active grab drags in, the last pointer position over the viewport and the short time after a
// gizmo drag during which clicks do nothing. It keeps only these; the controller acts on the world and
// the viewport by what they say.
#pragma once

#include <optional>

#include "controller/controller_records.h"
#include "scene/types.h"

namespace molvar {

inline constexpr double kClickSuppression = 90;  // ms after a gizmo drag during which clicks do nothing
inline constexpr double kDefaultIntensity = 0.74;

// The plane an active grab drags in.
struct GrabPlane {
  Vec3 point{0, 0, 0};
  Vec3 normal{0, 0, 1};  // unit
};

// The last pointer position over the viewport, in window pixels.
struct WindowPoint {
  double x = 0;
  double y = 0;
};

class PointerTools {
 public:
  Tool tool() const { return tool_; }
  void use(Tool tool) { tool_ = tool; }

  // The strength of the force tools, held from 0 to 1; false (nothing changed) for anything but a number.
  double intensity() const { return intensity_; }
  bool setIntensity(double strength);

  // --- The grab ---------------------------------------------------------------------------------------
  const std::optional<GrabPlane>& grabPlane() const { return grabPlane_; }
  void hold(const GrabPlane& plane) { grabPlane_ = plane; }
  // Whether a grab was held; it is not any more.
  bool letGo();

  // --- The pointer ------------------------------------------------------------------------------------
  const std::optional<WindowPoint>& pointer() const { return pointer_; }
  void pointAt(double x, double y) { pointer_ = WindowPoint{x, y}; }
  void leave() { pointer_.reset(); }

  // --- Clicks after a gizmo drag ----------------------------------------------------------------------
  // A gizmo drag ended at `now` (ms): the release must not also click the piece under it.
  void suppressClicks(double now) { suppressUntil_ = now + kClickSuppression; }
  bool suppressed(double now) const { return now < suppressUntil_; }

 private:
  Tool tool_ = Tool::select;
  double intensity_ = kDefaultIntensity;
  std::optional<GrabPlane> grabPlane_;
  std::optional<WindowPoint> pointer_;
  double suppressUntil_ = 0;
};

}  // namespace molvar
