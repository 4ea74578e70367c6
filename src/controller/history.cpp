// Undo points and the snapshot.
#include "controller/sandbox_controller.h"

namespace molvar {

HistoryEntry SandboxController::currentEntry() const { return {physics_->snapshot(), physics_->bonds()}; }

void SandboxController::pushHistory(HistoryEntry entry) {
  history_.push_back(std::move(entry));
  if (history_.size() > kHistoryDepth) history_.erase(history_.begin());
}

void SandboxController::remember() { pushHistory(currentEntry()); }

void SandboxController::undo() {
  replayExit();
  if (history_.empty()) return;
  const HistoryEntry entry = std::move(history_.back());
  history_.pop_back();
  // Only pieces and bonds go back; gravity, rate, stage, camera, name and snapshot stay as they are.
  physics_->replaceWorld(entry.pieces, entry.bonds, physics_->gravity());
  setSelection({});
  render_->clearDust();
  replay_.clear();
  status();
}

void SandboxController::takeSnapshot() {
  checkpoint_ = live();
  status();
}

void SandboxController::restoreSnapshot() {
  if (!checkpoint_) return;
  // The scene stays the one it is now: restoring a snapshot taken before "Save as" must not send the
  // next save to the scene it was taken from.
  SceneDocument document = *checkpoint_;
  document.id = sceneId_;
  document.name = name_;
  loadUndoable(document);
}

}  // namespace molvar
