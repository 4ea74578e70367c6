// Build placement: arming a shape, the candidate under the pointer, the placement click, structures.
#include "controller/placement_fit.h"
#include "controller/placement_rules.h"
#include "controller/sandbox_controller.h"
#include "scene/pieces.h"

namespace molvar {
namespace {

// What the pointer rests on: a picked surface when surface placement is on, else the ground.
std::optional<PlacementAnchor> anchorAt(Viewport& viewport, bool surface, double x, double y) {
  const std::optional<HitResult> surfaceHit = surface ? viewport.pick(x, y) : std::nullopt;
  return placementAnchor(viewport.rayAt(x, y), surfaceHit);
}

}  // namespace

void SandboxController::place(Shape shape, std::optional<Material> material) {
  const Publish publish(*this);
  setMode(Mode::build);
  if (physics_->pieceCount() >= pieceLimit) {
    alert_(kLimitAlert);
    return;
  }
  PieceOverrides overrides;
  overrides.material = material;
  build_.arm(shape, makePiece(shape, {0, 0, 0}, overrides));
  syncTransform();
  if (const std::optional<WindowPoint>& pointer = tools_.pointer()) updateGhost(pointer->x, pointer->y);
}

void SandboxController::updateGhost(double x, double y) {
  const Publish publish(*this);
  if (!build_.placement()) return;
  Piece candidate = build_.ghost() ? *build_.ghost() : makePiece(*build_.placement(), {0, 0, 0});
  candidate.rotation = Quat{};
  const std::optional<PlacementAnchor> anchor = anchorAt(*render_, build_.surface(), x, y);
  if (!anchor) {
    render_->preview(std::nullopt);
    return;
  }
  candidate.position = restingPosition(*anchor, candidate.size, build_.snap());
  const bool blocked = candidateBlocked(*physics_, candidate);
  build_.propose(std::move(candidate), blocked);
  render_->preview(build_.ghost(), blocked);
}

void SandboxController::placementClick(double x, double y) {
  updateGhost(x, y);
  // A click above the horizon has nothing under it: the candidate is wherever an earlier move left it
  // (or at the origin, half in the floor, when there was none), not where the user points.
  const std::optional<Piece>& ghost = build_.ghost();
  if (!ghost || !anchorAt(*render_, build_.surface(), x, y)) return;
  if (build_.collision()) {
    // Near the horizon the ground point runs off the stage: that is distance, not another object.
    alert_(physics_->pieceCount() >= pieceLimit ? kLimitAlert
           : onStage(ghost->position)           ? kOverlapAlert
                                                : kTooFarAlert);
    return;
  }
  remember();
  const Piece placed = *ghost;
  // Disarmed before the selection publishes its status, so that status already tells of the placement
  // done (the hint, the module's mark) and the gizmo comes with the selection.
  build_.disarm();
  render_->preview(std::nullopt);
  tools_.use(Tool::select);
  if (physics_->add(placed)) {
    setSelection({placed.id});
  } else {
    alert_(kLimitAlert);
    status();
  }
  syncTransform();
}

void SandboxController::cancelPlacement() {
  const Publish publish(*this);
  build_.disarm();
  render_->preview(std::nullopt);
  status();
}

void SandboxController::addStructure(Structure structure) {
  const Publish publish(*this);
  setMode(Mode::build);
  StructureFit fit = fitStructure(*physics_, structure);
  if (!fit.alert.empty()) {
    alert_(fit.alert);
    return;
  }
  remember();
  for (const Piece& piece : fit.parts.pieces) physics_->add(piece);
  for (const Bond& bond : fit.parts.bonds) physics_->connect(bond);
  setSelection({fit.parts.pieces.front().id});
}

}  // namespace molvar
