// Scene identity, loading and the transport: name, id, load, reset, play, single steps, rate, gravity and
// clearing the debris.
#include <algorithm>
#include <cmath>

#include "controller/sandbox_controller.h"
#include "scene/storage/unicode_text.h"

namespace molvar {

void SandboxController::setName(std::string_view text) {
  const Publish publish(*this);
  const std::string_view trimmed = trimWhiteSpace(text);
  // Text that is not well-formed UTF-8 cannot be a name; the scene keeps the one it has.
  if (utf16Length(trimmed)) {
    const std::string_view kept = leadingUtf16Units(trimmed, kNameUnits);
    name_ = kept.empty() ? std::string(kFallbackName) : std::string(kept);
  }
  status();
}

void SandboxController::useId(const std::string& id) { sceneId_ = id; }

bool SandboxController::load(const SceneDocument& document, bool newStart) {
  const Publish publish(*this);
  const bool changed = loaded_ && (!history_.undoable().empty() || physics_->steps() > 0);
  std::optional<HistoryEntry> before;
  if (loaded_) before = currentEntry(true);
  history_.restart(std::move(before));
  loaded_ = true;
  replaceScene(document, newStart);
  return changed;
}

void SandboxController::replaceScene(const SceneDocument& document, bool newStart) {
  // The document may be one of the controller's own (the start, the snapshot): copy it before changing
  // what it refers to.
  const SceneDocument incoming = document;
  clearTransient();
  if (newStart) {
    start_ = incoming;
    history_.setSnapshot(std::nullopt);
  }
  physics_->replaceWorld(incoming.pieces, incoming.bonds, incoming.gravity);
  SceneState state;
  state.id = incoming.id;
  state.name = incoming.name;
  state.gravity = incoming.gravity;
  state.rate = incoming.speed;
  state.environment = incoming.environment;
  state.light = incoming.light;
  state.camera = incoming.camera;
  applyState(state);
  status();
}

void SandboxController::clearTransient() {
  replayExit();
  cancelPlacement();
  selected_.clear();
  render_->select({});
  render_->detachGizmo();
  recorder_.clear();
  loop_.cancelSlow();
  lastDebris_.reset();
}

void SandboxController::applyState(const SceneState& state) {
  sceneId_ = state.id;
  name_ = state.name;
  // Always set, even when it is the world's already: setting it wakes every dynamic body.
  physics_->setGravity(state.gravity);
  adjustPhysics([&](PhysicsSettings& settings) { settings.rate = state.rate; });
  setEnvironment(state.environment, false);
  setLight(state.light);
  render_->camera().restore(state.camera);
  render_->clearDust();
}

void SandboxController::loadUndoable(const SceneDocument& document) {
  HistoryEntry before = currentEntry(true);
  replaceScene(document, false);
  history_.remember(std::move(before));
}

void SandboxController::reset() {
  const Publish publish(*this);
  SceneDocument document = start_;
  document.id = sceneId_;
  document.name = name_;
  loadUndoable(document);
}

void SandboxController::play(std::optional<bool> flag) {
  const Publish publish(*this);
  const bool playing = flag.value_or(!physics_->settings().playing);
  if (playing) replayExit();
  adjustPhysics([&](PhysicsSettings& settings) { settings.playing = playing; });
  syncTransform();
  status();
}

void SandboxController::singleStep() {
  const Publish publish(*this);
  replayExit();
  play(false);
  physics_->step();
  status();
}

void SandboxController::setRate(double rate) {
  const Publish publish(*this);
  loop_.cancelSlow();
  if (std::isfinite(rate)) {
    adjustPhysics([&](PhysicsSettings& settings) {
      settings.rate = std::clamp(rate, kSceneSpeeds.front(), kSceneSpeeds.back());
    });
  }
  status();
}

void SandboxController::setGravity(double gravity) {
  const Publish publish(*this);
  if (std::isfinite(gravity)) physics_->setGravity(gravity);
  status();
}

void SandboxController::act(const std::function<void(PhysicsWorld&)>& action) {
  replayExit();
  action(*physics_);
}

void SandboxController::clearDebris() {
  const Publish publish(*this);
  replayExit();
  remember();
  physics_->clearDebris();
  render_->clearDust();
  status();
}

}  // namespace molvar
