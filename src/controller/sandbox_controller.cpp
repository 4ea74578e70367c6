// Construction and lifetime, the physics callbacks, status and settings, selection, modes and tools.
#include "controller/sandbox_controller.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace molvar {

// --- Selection --------------------------------------------------------------------------------------------

Selection::Selection(std::vector<std::string> ids) {
  // Going through add drops repeats and keeps the first place of each: a, b, a becomes a, b.
  for (std::string& id : ids) add(id);
}

bool Selection::contains(const std::string& id) const {
  return std::find(ids_.begin(), ids_.end(), id) != ids_.end();
}

void Selection::add(const std::string& id) {
  if (!contains(id)) ids_.push_back(id);
}

bool Selection::remove(const std::string& id) {
  const auto it = std::find(ids_.begin(), ids_.end(), id);
  if (it == ids_.end()) return false;
  ids_.erase(it);
  return true;
}

// --- Construction and lifetime ----------------------------------------------------------------------------

SandboxController::SandboxController(ControllerHost& host, const SceneDocument& initial,
                                     const Preferences& prefs, UpdateUI updateUI, Alert alert)
    : host_(host),
      updateUI_(std::move(updateUI)),
      alert_(std::move(alert)),
      physics_(std::make_unique<PhysicsWorld>()),
      audio_(std::make_unique<AudioEngine>(host.audioOptions())),
      prefs_(prefs),
      start_(initial),
      sceneId_(initial.id),
      name_(initial.name) {}

std::unique_ptr<SandboxController> SandboxController::create(ControllerHost& host,
                                                             const SceneDocument& initial,
                                                             const Preferences& prefs, UpdateUI updateUI,
                                                             Alert alert, std::string& error) {
  // The constructor is private, so make_unique cannot reach it. It also has no way to report
  // failure, which is why the viewport is made in build.
  std::unique_ptr<SandboxController> controller(
      new SandboxController(host, initial, prefs, std::move(updateUI), std::move(alert)));
  if (!controller->build(error)) {
    // Without a drawing surface there is no sandbox: what was made goes, and the caller shows why.
    controller->physics_->dispose();
    controller->audio_->dispose();
    // The destructor runs as the pointer goes out of scope; with this set its dispose returns at
    // once and nothing is released twice.
    controller->disposed_ = true;
    return nullptr;
  }
  return controller;
}

// The order matters: settings and load both use the viewport, and the world's listener must be
// wired before load so that reported pieces get their meshes. Input and the first frame come last,
// when there is a scene to act on.
bool SandboxController::build(std::string& error) {
  render_ = host_.createViewport(error);
  if (!render_) {
    if (error.empty()) error = "the viewport could not be made";
    return false;
  }
  render_->onContextChange([this] { status(); });
  wireCallbacks();
  settings(prefs_);
  load(start_, true);
  listen();
  requestFrame();
  return true;
}

void SandboxController::wireCallbacks() {
  // An empty function means the host offers no clock, and the world keeps the one in its settings.
  if (std::function<double()> clock = host_.workClock()) {
    adjustPhysics([&](PhysicsSettings& settings) { settings.workClock = std::move(clock); });
  }
  physics_->listen(this);
}

SandboxController::~SandboxController() { dispose(); }

void SandboxController::dispose() {
  if (disposed_) return;
  // Set before anything is released, so a second call returns early and a status asked for during
  // the release publishes nothing.
  disposed_ = true;
  // Handle 0 means no frame is pending.
  if (frame_ != 0) host_.cancelFrame(frame_);
  frame_ = 0;
  for (const auto& removeHandlers : eventHandlers_) removeHandlers();
  eventHandlers_.clear();
  releaseAll();
}

void SandboxController::releaseAll() {
  // The world's removals during its disposal must not reach a viewport that is gone.
  physics_->listen(nullptr);
  if (render_) render_->dispose();
  physics_->dispose();
  audio_->dispose();
}

// --- Physics callbacks ------------------------------------------------------------------------------------

void SandboxController::added(const Piece& piece, const Pose& pose, const std::optional<Shard>& shard) {
  liveVisuals_.insert(piece.id);
  render_->add(piece, pose, shard);
  // Only fragments count as debris here; the newest one added replaces the last.
  if (piece.fragment) lastDebris_ = piece.id;
}

void SandboxController::removed(const std::string& id) {
  liveVisuals_.erase(id);
  render_->remove(id);
  // A removed piece must leave the selection too. The sync is skipped when the piece was not
  // selected, and also while the build session is transforming.
  if (selected_.remove(id) && !build_.transforming()) syncTransform();
}

void SandboxController::fault() {
  // The world is stopped before the alert goes out, so whoever handles the alert finds the
  // simulation already paused.
  adjustPhysics([](PhysicsSettings& settings) { settings.playing = false; });
  alert_("invalidPhysics");
}

// --- Status and settings ----------------------------------------------------------------------------------

SandboxStatus SandboxController::makeStatus() const {
  SandboxStatus s;
  const PhysicsWorld& world = *physics_;
  s.playing = world.settings().playing;
  const ReplayFrame* shown = recorder_.shownFrame();
  // While a replay frame is shown the time is that frame's, but the counts and steps below still
  // come from the live world.
  s.time = shown ? shown->time : world.time();
  s.fps = static_cast<int>(std::lround(loop_.smoothFps()));
  s.objects = static_cast<int>(world.pieceCount());
  s.dynamic = static_cast<int>(world.dynamicCount());
  s.debris = static_cast<int>(world.debrisCount());
  s.steps = world.steps();
  s.selected = selected_.ids();
  const std::vector<std::string> selection = getSelected();
  // getSelected leaves out ids the world no longer holds, so the piece read here exists and can be
  // dereferenced. The first id is the primary piece, the only one described in detail.
  if (!selection.empty()) {
    s.piece = world.read(selection.front());
    s.mass = world.mass(selection.front());
    s.asleep = s.piece->sleeping.value_or(false);
  }
  s.rate = world.settings().rate;
  s.behind = loop_.behind();
  s.realRate = loop_.realRate();
  s.gravity = world.gravity();
  s.mode = mode_;
  s.tool = tools_.tool();
  s.intensity = tools_.intensity();
  s.camera = render_->camera().mode();
  s.environment = environment_;
  s.name = name_;
  s.replay = recorder_.shown();
  s.rewindable = static_cast<int>(recorder_.frames().size());
  s.undoable = static_cast<int>(history_.undoable().size());
  s.redoable = static_cast<int>(history_.redoable().size());
  s.replayPlaying = recorder_.playing();
  s.snapshot = history_.snapshot().has_value();
  s.lost = render_->lost();
  return s;
}

void SandboxController::status() {
  // Inside an operation the request is only noted; the outermost Publish calls back here once the
  // depth is 0.
  if (publishDepth_ > 0) {
    publishOwed_ = true;
    return;
  }
  if (disposed_ || !render_) return;
  updateUI_(makeStatus());
}

SandboxController::Publish::~Publish() {
  // An inner guard returns on the depth test before the exchange runs, so the owed flag survives
  // for the outermost one. Entering free mode asks for a status in setCamera, setTool and setMode,
  // yet the interface gets one. The flag is cleared before status runs, so it does not carry over
  // into the next operation.
  if (--controller_.publishDepth_ > 0 || !std::exchange(controller_.publishOwed_, false)) return;
  controller_.status();
}

void SandboxController::settings(const Preferences& prefs) {
  prefs_ = prefs;
  render_->settings(prefs);
  audio_->settings(prefs);
}

void SandboxController::setEnvironment(Environment key, bool announce) {
  const Publish publish(*this);
  // The first load always builds the stage, even for the environment the controller starts with.
  if (key != environment_ || !render_->hasBackground()) render_->setEnvironment(key);
  environment_ = key;
  audio_->setEnvironment(key);
  if (announce) status();
}

void SandboxController::setLight(const SceneLight& light) {
  light_ = light;
  render_->tune(light);
}

// --- Selection, modes and tools ---------------------------------------------------------------------------

void SandboxController::setSelection(const std::vector<std::string>& ids) {
  const Publish publish(*this);
  // Built apart from selected_, so a caller may pass the current selection's own list. Unknown ids
  // are dropped and repeats collapse in add.
  Selection next;
  for (const std::string& id : ids) {
    if (physics_->contains(id)) next.add(id);
  }
  selected_ = std::move(next);
  render_->select(selected_.ids());
  syncTransform();
  status();
}

std::vector<std::string> SandboxController::getSelected() const {
  std::vector<std::string> ids;
  ids.reserve(selected_.size());
  for (const std::string& id : selected_.ids()) {
    if (physics_->contains(id)) ids.push_back(id);
  }
  return ids;
}

void SandboxController::setMode(Mode mode) {
  const Publish publish(*this);
  // Replay and any armed placement end first, so the mode change applies to the live scene.
  replayExit();
  cancelPlacement();
  // Wind would otherwise go on blowing in the new mode; choosing the same mode again leaves it
  // alone.
  if (mode != mode_) adjustPhysics([](PhysicsSettings& settings) { settings.wind = Vec3(0, 0, 0); });
  mode_ = mode;
  render_->buildMode(mode == Mode::build);
  if (mode == Mode::build) {
    play(false);
    // Sets the tool directly instead of through setTool, which itself calls setMode for the build
    // tool.
    tools_.use(Tool::select);
  } else {
    render_->detachGizmo();
  }
  if (mode == Mode::cinema) setCamera(CameraMode::cinema);
  if (mode != Mode::lab) render_->showDebug();
  if (mode == Mode::free) {
    setCamera(CameraMode::free);
    // mode_ is already free here, so setTool does not switch the mode again.
    setTool(Tool::grab);
  }
  status();
}

void SandboxController::setTool(Tool tool) {
  const Publish publish(*this);
  cancelPlacement();
  if (tools_.tool() == Tool::wind && tool != Tool::wind) {
    adjustPhysics([](PhysicsSettings& settings) { settings.wind = Vec3(0, 0, 0); });
  }
  // Build is a mode rather than a stored tool: setMode leaves select as the tool in use.
  if (tool == Tool::build) {
    setMode(Mode::build);
    return;
  }
  // Build mode keeps only select and erase; another tool, such as grab, moves to sandbox mode
  // first. The tool is stored afterwards, so it holds in the new mode.
  if (mode_ == Mode::build && tool != Tool::select && tool != Tool::erase) setMode(Mode::sandbox);
  tools_.use(tool);
  status();
}

void SandboxController::unlockAudio() { audio_->unlock(); }

void SandboxController::click() { audio_->click(); }

void SandboxController::setIntensity(double strength) {
  const Publish publish(*this);
  // A non-finite strength is refused and the old one stays; the status that follows shows the
  // value actually held.
  tools_.setIntensity(strength);
  status();
}

void SandboxController::setCamera(CameraMode mode) {
  const Publish publish(*this);
  render_->camera().setMode(mode);
  status();
}

void SandboxController::viewFrom(const SceneCamera& view) { render_->camera().restore(view); }

void SandboxController::focus() {
  const Publish publish(*this);
  const std::vector<std::string> selection = getSelected();
  // With nothing live selected the camera stays put and no status is asked for.
  if (selection.empty()) return;
  render_->camera().lookAt(physics_->read(selection.front())->position);
  status();
}

void SandboxController::navigate(const CameraInput& input) { render_->camera().input(input); }

}  // namespace molvar
