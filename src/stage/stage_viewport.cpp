/*
 * Passes the controller's viewport calls to the one RenderStage it owns and tells the host that
 * something may need drawing again. Calls that alter or probe the stage run touched() first; those
 * that change the gizmo or clear the dust go through changed(), which also marks the stage. The
 * const queries, draw(), the subscriptions and dispose() send no notice.
 */
#include "stage/stage_viewport.h"

namespace molvar {

std::unique_ptr<StageViewport> StageViewport::create(const AssetSource& assets,
                                                     std::function<HostSize()> host, std::string& error,
                                                     RenderStage::Start start) {
  auto stage = RenderStage::create(assets, std::move(host), error, start);
  if (!stage) return nullptr;
  return std::make_unique<StageViewport>(std::move(stage));
}

// `stage` must not be null, because the methods dereference stage_ without a check; create()
// returns early rather than pass a null one.
StageViewport::StageViewport(std::unique_ptr<RenderStage> stage) : stage_(std::move(stage)) {}

void StageViewport::changed() {
  // The notice goes out before the caller makes its change, so a handler that reads the gizmo at
  // once still sees its old state.
  stage_->markChanged();
  touched();
}

void StageViewport::add(const Piece& piece, const Pose& pose, const std::optional<Shard>& shard) {
  touched();
  stage_->add(piece, pose, shard);
}

void StageViewport::remove(const std::string& id) {
  touched();
  stage_->remove(id);
}

void StageViewport::matrix(const PiecePose& piece, double alpha) {
  touched();
  stage_->matrix(piece, alpha);
}

const Piece* StageViewport::meshPiece(const std::string& id) const {
  // The result points into the stage's own mesh, so it must not be kept after that mesh is
  // removed.
  const StageMesh* mesh = stage_->getMesh(id);
  return mesh ? &mesh->piece : nullptr;
}

std::optional<MeshPlacement> StageViewport::meshPlacement(const std::string& id) const {
  const StageMesh* mesh = stage_->getMesh(id);
  if (!mesh) return std::nullopt;
  return MeshPlacement{mesh->position, mesh->rotation, mesh->scale};
}

void StageViewport::placeMesh(const std::string& id, const MeshPlacement& placement) {
  touched();
  // An unknown id places nothing, though the host has been notified by then.
  if (StageMesh* mesh = stage_->getMesh(id)) {
    stage_->place(*mesh, placement.position, placement.rotation, placement.scale);
  }
}

void StageViewport::select(std::span<const std::string> ids) {
  touched();
  stage_->select(ids);
}

void StageViewport::buildMode(bool on) {
  touched();
  stage_->buildMode(on);
}

void StageViewport::preview(const std::optional<Piece>& piece, bool blocked) {
  touched();
  stage_->preview(piece, blocked);
}

void StageViewport::showArrow(const Vec3& position, const Vec3& direction, double strength) {
  touched();
  stage_->showArrow(position, direction, strength);
}

void StageViewport::showDebug(std::optional<std::span<const float>> vertices,
                              std::optional<std::span<const float>> colors, std::span<const Vec3> contacts) {
  touched();
  stage_->showDebug(vertices, colors, contacts);
}

Ray StageViewport::rayAt(double x, double y) {
  touched();
  return stage_->rayAt(x, y);
}

std::optional<HitResult> StageViewport::pick(double x, double y) {
  touched();
  return stage_->pick(x, y);
}

void StageViewport::attachGizmo(const PivotPose& pivot, GizmoMode mode, const GizmoSnaps& snaps) {
  changed();
  // Pivot, mode and snaps are set before attach(), so the gizmo already holds the new values when
  // it attaches.
  TransformGizmo& gizmo = stage_->transform();
  gizmo.pivot = pivot;
  gizmo.mode = mode;
  gizmo.snaps = snaps;
  gizmo.attach();
}

void StageViewport::detachGizmo() {
  changed();
  stage_->transform().detach();
}

bool StageViewport::gizmoAttached() const { return stage_->transform().attached(); }

PivotPose StageViewport::pivot() const { return stage_->transform().pivot; }

bool StageViewport::gizmoPointerDown(double x, double y) {
  changed();
  // The ray comes from the stage directly, since this class's rayAt() would notify the host a
  // second time.
  return stage_->transform().pointerDown(stage_->rayAt(x, y), stage_->camera().camera());
}

void StageViewport::gizmoPointerMove(double x, double y) {
  changed();
  stage_->transform().pointerMove(stage_->rayAt(x, y), stage_->camera().camera());
}

void StageViewport::gizmoPointerUp() {
  changed();
  stage_->transform().pointerUp();
}

std::function<void()> StageViewport::subscribeGizmo(std::function<void(bool)> dragging,
                                                    std::function<void()> changed) {
  TransformGizmo& gizmo = stage_->transform();
  // There is one slot for each callback, so a new subscription replaces the one before it.
  gizmo.dragging = std::move(dragging);
  gizmo.objectChange = std::move(changed);
  // The returned function captures this viewport and must not outlive it. It installs lambdas that
  // do nothing, because calling an empty std::function would throw.
  return [this] {
    TransformGizmo& subscribed = stage_->transform();
    subscribed.dragging = [](bool) {};
    subscribed.objectChange = [] {};
  };
}

void StageViewport::settings(const Preferences& prefs) {
  touched();
  stage_->settings(prefs);
}

void StageViewport::setEnvironment(Environment environment) {
  touched();
  stage_->setEnvironment(environment);
}

bool StageViewport::hasBackground() const { return stage_->lighting().built(); }

void StageViewport::tune(const SceneLight& light) {
  touched();
  stage_->tune(light);
}

CameraRig& StageViewport::camera() {
  // The caller may move the camera through this reference, so handing it out counts as a touch;
  // later use of a kept reference notifies nobody.
  touched();
  return stage_->camera();
}
const CameraRig& StageViewport::camera() const { return stage_->camera(); }

void StageViewport::emitDust(const ImpactEvent& event) {
  touched();
  stage_->emitDust(event);
}

void StageViewport::clearDust() {
  changed();
  stage_->particles().clear();
}

void StageViewport::draw(double frameDt, double simDt, double gravity, const Vec3& wind,
                         const std::optional<Vec3>& follow) {
  // No touched() here: a host that draws again on each notice would otherwise never come to rest.
  stage_->draw(frameDt, simDt, gravity, wind, follow);
}

bool StageViewport::lost() const { return stage_->lost(); }

void StageViewport::onContextChange(std::function<void()> changed) {
  // The flag is dropped, so the callback has to ask lost() which way the context went.
  stage_->status = [changed = std::move(changed)](bool) { changed(); };
}

void StageViewport::dispose() { stage_->dispose(); }

}  // namespace molvar
