// Editing the pieces: the one rewrite primitive `replace`, the gizmo and the build panel's edits.
#include "controller/sandbox_controller.h"

namespace molvar {

bool SandboxController::replace(const std::vector<Piece>&) { return false; }

void SandboxController::commitTransform() {}

void SandboxController::edit(const std::string&, const PieceEdit&) {}

void SandboxController::rotate(double) {}

void SandboxController::align(int) {}

void SandboxController::link() {}

void SandboxController::unlink() {}

void SandboxController::duplicate() {}

void SandboxController::deleteSelected() {}

void SandboxController::drop() {}

void SandboxController::configureBuild(const BuildSettings& changes) {
  if (changes.transformMode) transformMode_ = *changes.transformMode;
  if (changes.snap) snap_ = *changes.snap;
  if (changes.surface) surface_ = *changes.surface;
  syncTransform();
}

void SandboxController::gizmoDragging(bool) {}

void SandboxController::gizmoChanged() {}

// The gizmo shows only while building a paused, live scene with whole pieces selected and nothing armed.
void SandboxController::syncTransform() {
  std::vector<const BodyEntry*> candidates;
  for (const BodyEntry* entry : getSelected()) {
    if (!entry->data.fragment) candidates.push_back(entry);
  }
  if (mode_ != Mode::build || candidates.empty() || physics_->playing || placement_ || replayIndex_ >= 0) {
    render_->detachGizmo();
    return;
  }
  PivotPose pivot;
  Vec3 sum(0, 0, 0);
  for (const BodyEntry* entry : candidates) sum += physics_->read(*entry).position;
  pivot.position = sum / static_cast<double>(candidates.size());
  render_->attachGizmo(pivot, transformMode_, gizmoSnaps(snap_));
}

}  // namespace molvar
