// Undo points and the snapshot.
#include "controller/sandbox_controller.h"

namespace molvar {

HistoryEntry SandboxController::currentEntry(bool whole) const {
  HistoryEntry entry{physics_->snapshot(), physics_->bonds(), nullptr};
  if (whole) {
    auto state = std::make_shared<SceneState>();
    state->id = sceneId_;
    state->name = name_;
    state->gravity = physics_->gravity();
    state->rate = physics_->rate;
    state->environment = environment_;
    state->light = light_;
    state->camera = render_->camera().read();
    state->start = start_;
    state->checkpoint = checkpoint_;
    entry.scene = std::move(state);
  }
  return entry;
}

void SandboxController::pushHistory(HistoryEntry entry) {
  redo_.clear();
  history_.push_back(std::move(entry));
  if (history_.size() > kHistoryDepth) history_.erase(history_.begin());
}

void SandboxController::remember() { pushHistory(currentEntry()); }

void SandboxController::applyEntry(const HistoryEntry& entry) {
  if (entry.scene) {
    // A reset, a restored snapshot or a load goes back whole: the scene's identity, start and snapshot
    // with its gravity, rate, stage, light and camera.
    clearTransient();
    start_ = entry.scene->start;
    checkpoint_ = entry.scene->checkpoint;
    physics_->replaceWorld(entry.pieces, entry.bonds, entry.scene->gravity);
    applyState(*entry.scene);
  } else {
    // An edit goes back as pieces and bonds; gravity, rate, stage, camera, name and snapshot stay.
    physics_->replaceWorld(entry.pieces, entry.bonds, physics_->gravity());
  }
  setSelection({});
  render_->clearDust();
  recorder_.dropFrames();
  status();
}

void SandboxController::undo() {
  replayExit();
  if (history_.empty()) return;
  const HistoryEntry entry = std::move(history_.back());
  history_.pop_back();
  redo_.push_back(currentEntry(entry.scene != nullptr));
  if (redo_.size() > kHistoryDepth) redo_.erase(redo_.begin());
  applyEntry(entry);
}

void SandboxController::redo() {
  replayExit();
  if (redo_.empty()) return;
  const HistoryEntry entry = std::move(redo_.back());
  redo_.pop_back();
  // Not pushHistory: that is a new change, which would drop the rest of the redo points.
  history_.push_back(currentEntry(entry.scene != nullptr));
  if (history_.size() > kHistoryDepth) history_.erase(history_.begin());
  applyEntry(entry);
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
