// Scene identity, loading and the transport: name, id, load, reset, play, single steps, rate, gravity and
// clearing the debris.
#include <algorithm>
#include <cmath>

#include "controller/sandbox_controller.h"
#include "scene/storage/unicode_text.h"

namespace molvar {

void SandboxController::setName(std::string_view text) {
  const std::string_view trimmed = trimWhiteSpace(text);
  // Text that is not well-formed UTF-8 cannot be a name; the scene keeps the one it has.
  if (utf16Length(trimmed)) {
    const std::string_view kept = leadingUtf16Units(trimmed, kNameUnits);
    name_ = kept.empty() ? std::string(kFallbackName) : std::string(kept);
  }
  status();
}

void SandboxController::useId(const std::string& id) { sceneId_ = id; }

void SandboxController::load(const SceneDocument& document, bool newStart) {
  replayExit();
  cancelPlacement();
  selected_.clear();
  render_->select({});
  render_->detachGizmo();
  history_.clear();
  replay_.clear();
  recordingTime_ = 0;
  slowUntil_ = 0;
  lastDebris_.reset();
  // The document may be one of the controller's own (the start, the snapshot): copy it before changing
  // what it refers to.
  const SceneDocument incoming = document;
  if (newStart) {
    start_ = incoming;
    checkpoint_.reset();
  }
  sceneId_ = incoming.id;
  name_ = incoming.name;
  physics_->replaceWorld(incoming.pieces, incoming.bonds, incoming.gravity);
  physics_->rate = incoming.speed;
  setEnvironment(incoming.environment, false);
  setLight(incoming.light);
  render_->camera().restore(incoming.camera);
  render_->clearDust();
  status();
}

void SandboxController::loadUndoable(const SceneDocument& document) {
  HistoryEntry before = currentEntry();
  std::vector<HistoryEntry> kept = std::move(history_);
  load(document, false);
  history_ = std::move(kept);
  pushHistory(std::move(before));
}

void SandboxController::reset() {
  SceneDocument document = start_;
  document.id = sceneId_;
  document.name = name_;
  loadUndoable(document);
}

void SandboxController::play(std::optional<bool> flag) {
  const bool playing = flag.value_or(!physics_->playing);
  if (playing) replayExit();
  physics_->playing = playing;
  syncTransform();
  status();
}

void SandboxController::singleStep() {
  replayExit();
  play(false);
  physics_->step();
  status();
}

void SandboxController::setRate(double rate) {
  slowUntil_ = 0;
  if (std::isfinite(rate)) physics_->rate = std::clamp(rate, kSceneSpeeds.front(), kSceneSpeeds.back());
  status();
}

void SandboxController::setGravity(double gravity) {
  if (std::isfinite(gravity)) physics_->setGravity(gravity);
  status();
}

void SandboxController::clearDebris() {
  replayExit();
  remember();
  physics_->clearDebris();
  render_->clearDust();
  status();
}

}  // namespace molvar
