// The build session's own state: the shape armed for placement with its candidate piece (the ghost) and
// whether that collides, the build settings (gizmo mode, snapping, placing on surfaces), and a gizmo drag
// with the selection as it was when the drag started. It keeps only these; the controller places and
// rewrites the pieces by what they say.
#pragma once

#include <optional>
#include <vector>

#include "render/logic/gizmo_logic.h"
#include "scene/document.h"

namespace molvar {

// The pivot and the selected pieces as they were when a gizmo drag started.
struct EditStart {
  Vec3 center{0, 0, 0};
  std::vector<Piece> objects;
};

// The build settings `configureBuild` takes; absent fields stay as they are.
struct BuildSettings {
  std::optional<GizmoMode> transformMode;
  std::optional<bool> snap;
  std::optional<bool> surface;
};

class BuildSession {
 public:
  // --- Placement --------------------------------------------------------------------------------------
  // Arms a shape with its first candidate; a new arming replaces the one before.
  void arm(Shape shape, Piece candidate);
  void disarm();
  const std::optional<Shape>& placement() const { return placement_; }
  const std::optional<Piece>& ghost() const { return ghost_; }
  bool collision() const { return collision_; }
  // The candidate where the pointer now puts it, and whether it may not go there.
  void propose(Piece candidate, bool blocked);

  // --- Settings ---------------------------------------------------------------------------------------
  void configure(const BuildSettings& changes);
  GizmoMode transformMode() const { return transformMode_; }
  bool snap() const { return snap_; }
  bool surface() const { return surface_; }

  // --- A gizmo drag -----------------------------------------------------------------------------------
  void startDrag(EditStart start);
  // The drag is over; its start stays until `takeEdit` commits it.
  void stopDrag() { transforming_ = false; }
  bool transforming() const { return transforming_; }
  const std::optional<EditStart>& edit() const { return editStart_; }
  // The drag's start, once: the edit it began is being committed.
  std::optional<EditStart> takeEdit();

 private:
  std::optional<Shape> placement_;
  std::optional<Piece> ghost_;
  bool collision_ = false;
  GizmoMode transformMode_ = GizmoMode::translate;
  bool snap_ = true;
  bool surface_ = true;
  bool transforming_ = false;
  std::optional<EditStart> editStart_;
};

}  // namespace molvar
