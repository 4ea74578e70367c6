// Editing the pieces: the one rewrite primitive `replace`, the gizmo and the build panel's edits.
//
//   replace                                  overlap test, undo point, bodies rebuilt with their bonds
//   gizmoDragging, gizmoChanged, commitTransform, syncTransform, configureBuild
//   edit, rotate, align                      rewrites of the selection through `replace`
//   link, unlink, duplicate, deleteSelected, drop
#include <cmath>

#include "controller/edit_rules.h"
#include "controller/overlap_check.h"
#include "controller/placement_fit.h"
#include "controller/placement_rules.h"
#include "controller/sandbox_controller.h"
#include "controller/tool_rules.h"

namespace molvar {
namespace {

// The selected pieces that are not fragments, as the world reads them now.
std::vector<Piece> wholePieces(const PhysicsWorld& world, const std::vector<std::string>& selected) {
  std::vector<Piece> pieces;
  for (const std::string& id : selected) {
    std::optional<Piece> piece = world.read(id);
    if (piece && !piece->fragment) pieces.push_back(std::move(*piece));
  }
  return pieces;
}

}  // namespace

bool SandboxController::replace(const std::vector<Piece>& pieces) {
  const Publish publish(*this);
  if (pieces.empty()) return false;
  replayExit();
  if (editBlocked(*physics_, pieces)) {
    for (const Piece& piece : pieces) {
      if (const auto pose = physics_->poseOf(piece.id)) render_->matrix(*pose, 1);
    }
    alert_(kOverlapAlert);
    return false;
  }
  const std::vector<std::string> kept = selected_.ids();
  remember();
  std::set<std::string> ids;
  for (const Piece& piece : pieces) ids.insert(piece.id);
  std::vector<Bond> bonds;
  for (const Bond& bond : physics_->bonds()) {
    if (ids.contains(bond.a) || ids.contains(bond.b)) bonds.push_back(bond);
  }
  for (const Piece& piece : pieces) {
    physics_->remove(piece.id);
    physics_->add(piece);
  }
  for (const Bond& bond : bonds) physics_->connect(bond);
  setSelection(kept);
  return true;
}

// --- The gizmo ----------------------------------------------------------------------------------------

void SandboxController::gizmoDragging(bool dragging) {
  const Publish publish(*this);
  render_->camera().setNavigation(!dragging);
  if (dragging) {
    EditStart start;
    start.center = render_->pivot().position;
    for (const std::string& id : getSelected()) start.objects.push_back(*physics_->read(id));
    build_.startDrag(std::move(start));
    // The gizmo shows only while paused; re-attaching it in the middle of its own drag would restart it.
    if (physics_->settings().playing) play(false);
    return;
  }
  build_.stopDrag();
  tools_.suppressClicks(now());
  commitTransform();
}

// The selection follows the pivot as one group while the drag lasts; the frame loop leaves it alone.
void SandboxController::gizmoChanged() {
  const Publish publish(*this);
  const std::optional<EditStart>& start = build_.edit();
  if (!build_.transforming() || !start) return;
  const PivotPose pivot = render_->pivot();
  for (const Piece& piece : start->objects) {
    if (!render_->meshPlacement(piece.id)) continue;
    const PivotPose pose = followPivot(pivot, start->center, piece.position, toGlm(piece.rotation));
    render_->placeMesh(piece.id, MeshPlacement{pose.position, fromGlm(pose.rotation), pose.scale});
  }
}

void SandboxController::commitTransform() {
  const Publish publish(*this);
  const std::optional<EditStart> start = build_.takeEdit();
  if (!start) return;
  std::vector<Piece> pieces;
  for (const Piece& piece : start->objects) {
    const std::optional<MeshPlacement> placed = render_->meshPlacement(piece.id);
    // Fragments ride along during the drag; the next drawn frame puts them back on their bodies.
    if (!placed || piece.fragment) continue;
    pieces.push_back(committedPiece(piece, placed->position, toGlm(placed->rotation), placed->scale));
    render_->placeMesh(piece.id, MeshPlacement{placed->position, placed->rotation, Vec3(1)});
  }
  replace(pieces);
  syncTransform();
}

void SandboxController::configureBuild(const BuildSettings& changes) {
  const Publish publish(*this);
  build_.configure(changes);
  syncTransform();
}

// The gizmo shows only while building a paused, live scene with whole pieces selected and nothing armed.
void SandboxController::syncTransform() {
  const Publish publish(*this);
  const std::vector<Piece> candidates = wholePieces(*physics_, getSelected());
  if (mode_ != Mode::build || candidates.empty() || physics_->settings().playing || build_.placement() ||
      recorder_.showing()) {
    render_->detachGizmo();
    return;
  }
  PivotPose pivot;
  Vec3 sum(0, 0, 0);
  for (const Piece& piece : candidates) sum += piece.position;
  pivot.position = sum / static_cast<double>(candidates.size());
  render_->attachGizmo(pivot, build_.transformMode(), gizmoSnaps(build_.snap()));
}

// --- Edits of the selection ---------------------------------------------------------------------------

void SandboxController::edit(const std::string& id, const PieceEdit& changes) {
  const Publish publish(*this);
  replayExit();
  const std::optional<Piece> read = physics_->read(id);
  if (!read) return;
  const Piece piece = *read;
  // A shard's shape, material and place come from its cut; only its name is the user's. A name alone
  // changes nothing the world weighs against other pieces: a whole piece is renamed where it lies, as it
  // moves, and never refused because it overlaps another (an undo point first, as for any edit of it).
  if (piece.fragment || onlyName(changes)) {
    if (!changes.name) return;
    PieceEdit rename;
    rename.name = changes.name;
    const std::string name = editedPiece(piece, rename).name;
    if (name == piece.name) return;
    if (!piece.fragment) remember();
    physics_->rename(id, name);
    status();
    return;
  }
  play(false);
  replace({editedPiece(piece, changes)});
}

void SandboxController::rotate(double angle) {
  const Publish publish(*this);
  if (!std::isfinite(angle)) return;
  const std::vector<Piece> pieces = wholePieces(*physics_, getSelected());
  play(false);
  replace(turnedPieces(pieces, angle));
}

void SandboxController::align(int axis) {
  const Publish publish(*this);
  if (axis < 0 || axis > 2) return;
  const std::vector<Piece> pieces = wholePieces(*physics_, getSelected());
  if (pieces.size() < 2) return;
  play(false);
  replace(alignedPieces(pieces, axis));
}

void SandboxController::link() {
  const Publish publish(*this);
  const std::vector<std::string> pair = getSelected();
  if (pair.size() != 2) {
    alert_("selectTwo");
    return;
  }
  // A scene with more bonds than a saved document may hold would be refused when it is next opened.
  if (physics_->bonds().size() >= bondLimit) {
    alert_(kLimitAlert);
    return;
  }
  remember();
  if (!physics_->connect(Bond{pair[0], pair[1], kLinkThreshold})) alert_("selectPair");
  status();
}

void SandboxController::unlink() {
  const Publish publish(*this);
  if (selected_.empty()) return;
  remember();
  physics_->disconnect(selected_.ids());
  status();
}

void SandboxController::duplicate() {
  const Publish publish(*this);
  replayExit();
  const std::vector<std::string> selected = getSelected();
  if (selected.empty()) return;
  std::vector<Piece> originals;
  for (const std::string& id : selected) originals.push_back(*physics_->read(id));
  CopyFit fit = fitCopies(*physics_, originals);
  if (!fit.alert.empty()) {
    alert_(fit.alert);
    return;
  }
  remember();
  std::vector<std::string> ids;
  for (const Piece& copy : fit.copies) {
    if (physics_->add(copy)) ids.push_back(copy.id);
  }
  setSelection(ids);
}

void SandboxController::deleteSelected() {
  const Publish publish(*this);
  replayExit();
  if (selected_.empty()) return;
  remember();
  const std::vector<std::string> ids = selected_.ids();
  for (const std::string& id : ids) physics_->remove(id);
  setSelection({});
}

void SandboxController::drop() {
  const Publish publish(*this);
  if (selected_.empty()) return;
  replayExit();
  const std::vector<Piece> pieces =
      droppedPieces(wholePieces(*physics_, getSelected()), dropLift(tools_.intensity()));
  if (replace(pieces)) play(true);
}

}  // namespace molvar
