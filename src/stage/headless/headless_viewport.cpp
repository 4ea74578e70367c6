/*
 * Keeps a map of meshes by piece id and one camera rig, and answers pointer questions from them.
 * Frame updates and direct placements write where a mesh stands, and picking reads it from there.
 * Picking and the gizmo share one way of turning a pointer position into a ray. A gizmo drag runs
 * from attach through press and moves to release, and the stored drag exists only between press
 * and release.
 */
#include "stage/headless/headless_viewport.h"

#include <utility>
#include <vector>

#include "fracture/shape_geometry.h"
#include "scene/vector_math.h"

namespace molvar {

// The rig receives the same size that rayAt later uses for pointer positions; the two must agree
// for rays to pass under the pointer.
HeadlessViewport::HeadlessViewport(double width, double height) : width_(width), height_(height) {
  rig_.setViewport(width_, height_);
}

// --- Meshes -----------------------------------------------------------------------------------------------

void HeadlessViewport::add(const Piece& piece, const Pose& pose, const std::optional<Shard>& shard) {
  // A known id keeps its present mesh, placement and shard, so replacing a piece means removing it
  // first.
  if (meshes_.contains(piece.id)) return;
  HeadlessMesh mesh{piece, {pose.pos, pose.rot, Vec3(1, 1, 1)}, false, nullptr, {}};
  mesh.shard = shard.has_value();
  // A shard without geometry is still marked as one, but its mesh stays empty and the first pick
  // fills it from the piece's shape.
  if (shard && shard->geometry) {
    mesh.geometry = shard->geometry;
    mesh.bounds = meshBounds(*mesh.geometry);
  }
  meshes_.emplace(piece.id, std::move(mesh));
}

// Overwrites position and rotation only, so a scale set through placeMesh survives later frames.
// Unknown ids are ignored.
void HeadlessViewport::matrix(const PiecePose& piece, double alpha) {
  const auto it = meshes_.find(piece.id);
  if (it == meshes_.end()) return;
  MeshPlacement& placement = it->second.placement;
  const Pose drawn = interpolate(piece, alpha);
  placement.position = drawn.pos;
  placement.rotation = drawn.rot;
}

// The pointer leads into the map's own entry. It survives adding or removing other pieces, but not
// removing this one or dispose.
const Piece* HeadlessViewport::meshPiece(const std::string& id) const {
  const auto it = meshes_.find(id);
  return it == meshes_.end() ? nullptr : &it->second.piece;
}

std::optional<MeshPlacement> HeadlessViewport::meshPlacement(const std::string& id) const {
  const auto it = meshes_.find(id);
  return it == meshes_.end() ? std::nullopt : std::optional<MeshPlacement>(it->second.placement);
}

void HeadlessViewport::placeMesh(const std::string& id, const MeshPlacement& placement) {
  const auto it = meshes_.find(id);
  if (it != meshes_.end()) it->second.placement = placement;
}

// --- Picking ----------------------------------------------------------------------------------------------

Ray HeadlessViewport::rayAt(double x, double y) {
  // x and y count from the viewport's own corner, hence the zero origin. When no position can be
  // derived, the ray goes through the middle of the view.
  const auto ndc = pointerNdc(x, y, 0, 0, width_, height_);
  return molvar::rayAt(rig_.camera(), ndc.value_or(glm::dvec2(0, 0)));
}

std::optional<HitResult> HeadlessViewport::pick(double x, double y) {
  std::vector<PickTarget> targets;
  targets.reserve(meshes_.size());
  // Taken by non-const reference because a mesh made here is kept in the map for later picks,
  // together with its bounds.
  for (auto& [id, mesh] : meshes_) {
    if (!mesh.geometry) {
      mesh.geometry = shapeGeometry(mesh.piece.shape, mesh.piece.size);
      if (mesh.geometry) mesh.bounds = meshBounds(*mesh.geometry);
    }
    if (!mesh.geometry) continue;
    PickTarget target;
    // A plain pointer is enough: the map's entry owns the mesh and outlives the target list.
    target.mesh = mesh.geometry.get();
    target.position = mesh.placement.position;
    target.rotation = unitRotation(mesh.placement.rotation);
    target.scale = mesh.placement.scale;
    target.id = id;
    target.bounds = mesh.bounds;
    targets.push_back(std::move(target));
  }
  auto hit = molvar::pick(targets, rayAt(x, y));
  if (hit) ++hits_;
  return hit;
}

// --- Gizmo ------------------------------------------------------------------------------------------------

void HeadlessViewport::attachGizmo(const PivotPose& pivot, GizmoMode mode, const GizmoSnaps& snaps) {
  pivot_ = pivot;
  gizmoMode_ = mode;
  gizmoSnaps_ = snaps;
  gizmoAttached_ = true;
}

// Ends a running drag as a release would, so a listener told that dragging began also hears that
// it ended.
void HeadlessViewport::detachGizmo() {
  gizmoAttached_ = false;
  gizmoPointerUp();
}

bool HeadlessViewport::gizmoPointerDown(double x, double y) {
  if (!gizmoAttached_) return false;
  const Ray ray = rayAt(x, y);
  // The length is worked out once per press and given to both the handle test and the drag, so
  // both use the same handle size.
  const double length = gizmoHandleLength(rig_.camera(), pivot_.position);
  const auto handle = pickGizmoHandle(gizmoMode_, ray, pivot_.position, length);
  if (!handle) return false;
  drag_ = beginGizmoDrag(gizmoMode_, *handle, pivot_, ray, rig_.camera().viewDirection(), length);
  if (!drag_) return false;
  if (dragging_) dragging_(true);
  return true;
}

void HeadlessViewport::gizmoPointerMove(double x, double y) {
  if (!gizmoAttached_ || !drag_) return;
  if (const auto moved = dragGizmo(*drag_, rayAt(x, y), gizmoSnaps_)) {
    // The pivot is stored before the callback, so a listener that asks for pivot() gets the new
    // pose.
    pivot_ = *moved;
    if (changed_) changed_();
  }
}

// Without a drag this does nothing, so a repeated release does not notify twice.
void HeadlessViewport::gizmoPointerUp() {
  if (!drag_) return;
  drag_.reset();
  if (dragging_) dragging_(false);
}

// There is room for one pair of callbacks, and a later subscription replaces the earlier. The
// returned function holds a pointer to this viewport and must not be called after its destruction.
std::function<void()> HeadlessViewport::subscribeGizmo(std::function<void(bool)> dragging,
                                                       std::function<void()> changed) {
  dragging_ = std::move(dragging);
  changed_ = std::move(changed);
  return [this] {
    dragging_ = nullptr;
    changed_ = nullptr;
  };
}

// --- Frames -----------------------------------------------------------------------------------------------

void HeadlessViewport::draw(double frameDt, double, double, const Vec3&, const std::optional<Vec3>& follow) {
  // Only the camera rig advances here; the meshes were already placed by matrix.
  rig_.frame(frameDt, follow);
}

}  // namespace molvar
