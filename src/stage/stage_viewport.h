// The controller's viewport served by the RenderStage: every call goes to the stage on the current GL
// context, which the host keeps current around each of them.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "controller/viewport.h"
#include "render/render_stage.h"

namespace molvar {

class StageViewport : public Viewport {
 public:
  // Nothing, with `error` set, when the render stage cannot start on the current context.
  static std::unique_ptr<StageViewport> create(const AssetSource& assets, std::function<HostSize()> host,
                                               std::string& error,
                                               RenderStage::Start start = RenderStage::Start::complete);
  explicit StageViewport(std::unique_ptr<RenderStage> stage);

  // The stage itself, for what the controller does not do: capture, resizing, the context's loss and
  // restoration, and the framebuffer to draw into.
  RenderStage& stage() { return *stage_; }
  // Called on every call of the controller's, so that a host that stopped drawing a still picture
  // looks again (inside a frame of its own it may ignore it).
  std::function<void()> touched = [] {};

  void add(const Piece& piece, const Pose& pose, const std::optional<Shard>& shard) override;
  void remove(const std::string& id) override;
  void matrix(const PiecePose& piece, double alpha) override;
  const Piece* meshPiece(const std::string& id) const override;
  std::optional<MeshPlacement> meshPlacement(const std::string& id) const override;
  void placeMesh(const std::string& id, const MeshPlacement& placement) override;
  void select(std::span<const std::string> ids) override;

  void buildMode(bool on) override;
  void preview(const std::optional<Piece>& piece, bool blocked) override;
  void showArrow(const Vec3& position, const Vec3& direction, double strength) override;
  void showDebug(std::optional<std::span<const float>> vertices, std::optional<std::span<const float>> colors,
                 std::span<const Vec3> contacts) override;

  Ray rayAt(double x, double y) override;
  std::optional<HitResult> pick(double x, double y) override;

  void attachGizmo(const PivotPose& pivot, GizmoMode mode, const GizmoSnaps& snaps) override;
  void detachGizmo() override;
  bool gizmoAttached() const override;
  PivotPose pivot() const override;
  bool gizmoPointerDown(double x, double y) override;
  void gizmoPointerMove(double x, double y) override;
  void gizmoPointerUp() override;
  std::function<void()> subscribeGizmo(std::function<void(bool)> dragging,
                                       std::function<void()> changed) override;

  void settings(const Preferences& prefs) override;
  void setEnvironment(Environment environment) override;
  bool hasBackground() const override;
  void tune(const SceneLight& light) override;
  CameraRig& camera() override;
  const CameraRig& camera() const override;
  void emitDust(const ImpactEvent& event) override;
  void clearDust() override;

  void draw(double frameDt, double simDt, double gravity, const Vec3& wind,
            const std::optional<Vec3>& follow) override;
  bool lost() const override;
  void onContextChange(std::function<void()> changed) override;
  void dispose() override;

 private:
  // What the stage cannot see for itself changed: the gizmo, the dust cleared.
  void changed();

  std::unique_ptr<RenderStage> stage_;
};

}  // namespace molvar
