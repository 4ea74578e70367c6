// A viewport that draws nothing but answers the controller as the drawn stage does: every piece keeps its
// real mesh (the shape's, or the shard's for a fragment) where the last frame placed it, by the one
// interpolation rule of every viewport; rays come from the rig's camera over the viewport's size, picks are
// exact ray-against-triangle tests on those meshes, and the gizmo's handles take presses and drags by the
// same handle math as the drawn gizmo. So pointer input hits, grabs and drags pieces without a GL context:
// `soak --headless`, the sanitizer build, the controller's tests and benchmarks all run on it.
#pragma once

#include <map>
#include <memory>

#include "controller/viewport.h"
#include "render/logic/camera_rig.h"
#include "render/logic/stage_layout.h"

namespace molvar {

// What the viewport keeps of one piece. A shape's mesh is made on the first pick that needs it, so a
// viewport that is never picked (a benchmark's, most tests') only keeps books.
struct HeadlessMesh {
  Piece piece;
  MeshPlacement placement;
  bool shard = false;  // added as a fragment's shard
  std::shared_ptr<const Mesh> geometry;
  MeshBounds bounds;
};

class HeadlessViewport : public Viewport {
 public:
  HeadlessViewport(double width, double height);

  const std::map<std::string, HeadlessMesh>& meshes() const { return meshes_; }

  void add(const Piece& piece, const Pose& pose, const std::optional<Shard>& shard) override;
  void remove(const std::string& id) override { meshes_.erase(id); }
  void matrix(const PiecePose& piece, double alpha) override;
  const Piece* meshPiece(const std::string& id) const override;
  std::optional<MeshPlacement> meshPlacement(const std::string& id) const override;
  void placeMesh(const std::string& id, const MeshPlacement& placement) override;
  void select(std::span<const std::string>) override {}

  void buildMode(bool) override {}
  void preview(const std::optional<Piece>&, bool) override {}
  void showArrow(const Vec3&, const Vec3&, double) override {}
  void showDebug(std::optional<std::span<const float>>, std::optional<std::span<const float>>,
                 std::span<const Vec3>) override {}

  Ray rayAt(double x, double y) override;
  std::optional<HitResult> pick(double x, double y) override;

  void attachGizmo(const PivotPose& pivot, GizmoMode mode, const GizmoSnaps& snaps) override;
  void detachGizmo() override;
  bool gizmoAttached() const override { return gizmoAttached_; }
  PivotPose pivot() const override { return pivot_; }
  bool gizmoPointerDown(double x, double y) override;
  void gizmoPointerMove(double x, double y) override;
  void gizmoPointerUp() override;
  std::function<void()> subscribeGizmo(std::function<void(bool)> dragging,
                                       std::function<void()> changed) override;

  void settings(const Preferences& prefs) override { rig_.shakeEnabled = prefs.shake; }
  void setEnvironment(Environment environment) override {
    background_ = true;
    rig_.setRoom(cameraRoom(environment));
  }
  bool hasBackground() const override { return background_; }
  void tune(const SceneLight&) override {}
  CameraRig& camera() override { return rig_; }
  const CameraRig& camera() const override { return rig_; }
  void emitDust(const ImpactEvent&) override {}
  void clearDust() override {}

  void draw(double frameDt, double simDt, double gravity, const Vec3& wind,
            const std::optional<Vec3>& follow) override;
  bool lost() const override { return false; }
  void onContextChange(std::function<void()>) override {}
  void dispose() override { meshes_.clear(); }

  long long hits() const { return hits_; }  // picks that met a piece's mesh

 protected:
  CameraRig rig_;
  std::map<std::string, HeadlessMesh> meshes_;

 private:
  double width_;
  double height_;
  bool background_ = false;
  long long hits_ = 0;

  bool gizmoAttached_ = false;
  PivotPose pivot_;
  GizmoMode gizmoMode_ = GizmoMode::translate;
  GizmoSnaps gizmoSnaps_;
  std::optional<GizmoDrag> drag_;
  std::function<void(bool)> dragging_;
  std::function<void()> changed_;
};

}  // namespace molvar
