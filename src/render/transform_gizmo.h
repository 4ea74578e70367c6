// The transform gizmo of the build view: translate, rotate and scale handles drawn at the pivot, and the
// pointer handling that drags them. The handle math is gizmo_logic's; this class holds the state the
// editing code drives (mode, snaps, attached or not, the drag in progress) and draws the handles.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "render/logic/camera.h"
#include "render/logic/gizmo_logic.h"
#include "render/stage_lines.h"

namespace molvar {

class TransformGizmo {
 public:
  GizmoMode mode = GizmoMode::translate;
  GizmoSnaps snaps;
  double size = kGizmoSize;
  PivotPose pivot;  // the node the gizmo is attached to

  // Notifications: a drag started (true) or ended (false); the pivot moved during a drag.
  std::function<void(bool)> dragging = [](bool) {};
  std::function<void()> objectChange = [] {};

  void attach() { attached_ = true; }
  void detach();
  bool attached() const { return attached_; }
  bool dragActive() const { return drag_.has_value(); }
  std::optional<GizmoHandle> hovered() const { return hovered_; }

  // Pointer input over the viewport, as rays through the view camera. A press on a handle starts a drag
  // and answers true (the press is the gizmo's); otherwise false.
  bool pointerDown(const Ray& ray, const PerspectiveCamera& camera);
  void pointerMove(const Ray& ray, const PerspectiveCamera& camera);
  void pointerUp();

  // Draws the handles over the frame, without depth test, in their axis colours.
  void draw(LineProgram& lines, const glm::mat4& viewProjection, const PerspectiveCamera& camera);
  void releaseGpu() { geometry_.reset(); }

 private:
  void rebuild();

  bool attached_ = false;
  std::optional<GizmoDrag> drag_;
  std::optional<GizmoHandle> hovered_;
  std::unique_ptr<LineGeometry> geometry_;
  GizmoMode builtMode_ = GizmoMode::translate;
};

}  // namespace molvar
