// The controller's face onto the 3D viewport: what it asks of the render stage, and nothing else.
//
//   Meshes     add, remove, matrix, meshPiece, meshPlacement, placeMesh, select
//   Overlays   buildMode, preview, showArrow, showDebug
//   Picking    rayAt, pick
//   Gizmo      attachGizmo, detachGizmo, gizmoAttached, pivot, gizmo pointer input, subscribeGizmo
//   Stage      settings, setEnvironment, hasBackground, tune, camera, emitDust, clearDust
//   Frames     draw, lost, onContextChange, dispose
//
// The desktop and `molvar-cli play` use StageViewport (src/stage), which draws with the real
// RenderStage on a GL context; the controller's tests use a light fake that only keeps books, so the
// controller's logic runs without a window or a GPU.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>

#include "fracture/cell_fracture.h"
#include "render/logic/camera_rig.h"
#include "render/logic/gizmo_logic.h"
#include "render/logic/picking.h"
#include "scene/document.h"
#include "scene/pose.h"

namespace molvar {

// Where a piece's mesh is drawn. The scale differs from 1 only during a gizmo scale drag.
struct MeshPlacement {
  Vec3 position{0, 0, 0};
  Quat rotation;
  Vec3 scale{1, 1, 1};
};

class Viewport {
 public:
  virtual ~Viewport() = default;

  // --- Meshes -----------------------------------------------------------------------------------------
  // A mesh for the piece at the pose, with the shard's geometry for a fragment. One mesh per id: a
  // second add for a live id is ignored.
  virtual void add(const Piece& piece, const Pose& pose, const std::optional<Shard>& shard) = 0;
  virtual void remove(const std::string& id) = 0;
  // Places the piece's mesh at its pose interpolated from `previous` to `pose` by alpha.
  virtual void matrix(const PiecePose& piece, double alpha) = 0;
  // The piece a mesh was made for (its geometry follows shape, size, material and style); nothing when
  // the id has no mesh.
  virtual const Piece* meshPiece(const std::string& id) const = 0;
  virtual std::optional<MeshPlacement> meshPlacement(const std::string& id) const = 0;
  // Moves a mesh directly (gizmo drags, replay frames); nothing for an id without a mesh.
  virtual void placeMesh(const std::string& id, const MeshPlacement& placement) = 0;
  // Outlines exactly the given pieces that have meshes.
  virtual void select(std::span<const std::string> ids) = 0;

  // --- Overlays ---------------------------------------------------------------------------------------
  virtual void buildMode(bool on) = 0;  // the build grid; off also hides the placement preview
  // The placement candidate, in the warning colour when blocked; nothing hides it.
  virtual void preview(const std::optional<Piece>& piece, bool blocked = false) = 0;
  virtual void showArrow(const Vec3& position, const Vec3& direction, double strength) = 0;
  // The lab view's physics lines (x, y, z and r, g, b, a per vertex) and contact points; without lines the
  // overlay is hidden.
  virtual void showDebug(std::optional<std::span<const float>> vertices = std::nullopt,
                         std::optional<std::span<const float>> colors = std::nullopt,
                         std::span<const Vec3> contacts = {}) = 0;

  // --- Picking ----------------------------------------------------------------------------------------
  // Window pixels relative to the viewport's top left, on the meshes where the last drawn frame put them.
  virtual Ray rayAt(double x, double y) = 0;
  virtual std::optional<HitResult> pick(double x, double y) = 0;

  // --- Gizmo ------------------------------------------------------------------------------------------
  virtual void attachGizmo(const PivotPose& pivot, GizmoMode mode, const GizmoSnaps& snaps) = 0;
  virtual void detachGizmo() = 0;
  virtual bool gizmoAttached() const = 0;
  virtual PivotPose pivot() const = 0;
  // Pointer input for the gizmo's handles, in window pixels. A press on a handle starts a drag and
  // answers true: the press is the gizmo's.
  virtual bool gizmoPointerDown(double x, double y) = 0;
  virtual void gizmoPointerMove(double x, double y) = 0;
  virtual void gizmoPointerUp() = 0;
  // Drag started (true) or ended (false), and the pivot moved during a drag. Returns the action that
  // unsubscribes both.
  virtual std::function<void()> subscribeGizmo(std::function<void(bool)> dragging,
                                               std::function<void()> changed) = 0;

  // --- Stage ------------------------------------------------------------------------------------------
  virtual void settings(const Preferences& prefs) = 0;
  virtual void setEnvironment(Environment environment) = 0;
  virtual bool hasBackground() const = 0;  // an environment has been built
  virtual void tune(const SceneLight& light) = 0;
  virtual CameraRig& camera() = 0;
  virtual const CameraRig& camera() const = 0;
  // Dust and chips of an impact (never a movement event), with the Preferences last given to `settings`.
  virtual void emitDust(const ImpactEvent& event) = 0;
  virtual void clearDust() = 0;

  // --- Frames -----------------------------------------------------------------------------------------
  // Advances the arrow and the camera by frameDt (towards `follow`), the dust by simDt under that gravity
  // and wind, and renders the frame with the camera shake; nothing is drawn while the context is lost.
  virtual void draw(double frameDt, double simDt, double gravity, const Vec3& wind,
                    const std::optional<Vec3>& follow) = 0;
  virtual bool lost() const = 0;  // the drawing context is lost
  // Called when the drawing context is lost and when it is restored.
  virtual void onContextChange(std::function<void()> changed) = 0;
  virtual void dispose() = 0;
};

}  // namespace molvar
