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
    state->rate = physics_->settings().rate;
    state->environment = environment_;
    state->light = light_;
    state->camera = render_->camera().read();
    state->start = start_;
    state->checkpoint = history_.snapshot();
    entry.scene = std::move(state);
  }
  return entry;
}

void SandboxController::remember() { history_.remember(currentEntry()); }

void SandboxController::applyEntry(const HistoryEntry& entry) {
  if (entry.scene) {
    // A reset, a restored snapshot or a load goes back whole: the scene's identity, start and snapshot
    // with its gravity, rate, stage, light and camera.
    clearTransient();
    start_ = entry.scene->start;
    history_.setSnapshot(entry.scene->checkpoint);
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
  const Publish publish(*this);
  replayExit();
  const auto current = [this](bool whole) { return currentEntry(whole); };
  if (const std::optional<HistoryEntry> entry = history_.undo(current)) applyEntry(*entry);
}

void SandboxController::redo() {
  const Publish publish(*this);
  replayExit();
  const auto current = [this](bool whole) { return currentEntry(whole); };
  if (const std::optional<HistoryEntry> entry = history_.redo(current)) applyEntry(*entry);
}

void SandboxController::takeSnapshot() {
  const Publish publish(*this);
  history_.setSnapshot(live());
  status();
}

void SandboxController::restoreSnapshot() {
  const Publish publish(*this);
  if (!history_.snapshot()) return;
  // The scene stays the one it is now: restoring a snapshot taken before "Save as" must not send the
  // next save to the scene it was taken from.
  SceneDocument document = *history_.snapshot();
  document.id = sceneId_;
  document.name = name_;
  loadUndoable(document);
}

}  // namespace molvar
