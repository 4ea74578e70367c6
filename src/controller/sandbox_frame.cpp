// The frame loop: one turn per display frame, and the impact feedback with automatic slow motion.
#include <algorithm>
#include <cmath>

#include "controller/sandbox_controller.h"

namespace molvar {
namespace {

// The force arrow of the lab view shows a piece's velocity once it moves faster than this (squared m/s).
constexpr double kArrowSpeedFloor = 0.06;
constexpr double kArrowFullSpeed = 9;  // m/s at which the arrow shows at full strength

}  // namespace

void SandboxController::requestFrame() {
  frame_ = host_.requestFrame([this](double timestamp) { tick(timestamp); });
}

void SandboxController::tick(double now) {
  const Publish publish(*this);
  if (disposed_) return;
  requestFrame();
  if (host_.hidden() || render_->lost()) {
    loop_.idle();
    return;
  }
  const double dt = loop_.elapsed(now);
  // An empty buffer or a clock behind the last frame means the world was rebuilt and restarted.
  recorder_.followClock(physics_->time());
  if (const std::optional<double> rate = loop_.slowEnded(now)) {
    adjustPhysics([&](PhysicsSettings& settings) { settings.rate = *rate; });
  }
  if (recorder_.playing()) advancePlayback(dt);
  const double t0 = physics_->time();
  const double rate = physics_->settings().rate;
  const double alpha = !recorder_.showing() ? physics_->advance(dt) : 1;
  if (!recorder_.showing() && physics_->settings().playing) {
    loop_.keepPace(dt, physics_->time() - t0, rate);
  } else {
    loop_.holdPace();
  }
  if (disposed_ || !loop_.due(now, prefs_.fps)) return;
  drawFrame(now, t0, alpha);
}

void SandboxController::drawFrame(double now, double t0, double alpha) {
  const double frameDt = loop_.drawn(now);
  const PhysicsWorld& world = *physics_;
  const PhysicsSettings& settings = world.settings();
  if (!recorder_.showing()) {
    // During a gizmo drag the meshes follow the gizmo instead.
    if (!build_.transforming()) interpolate(alpha);
    if (settings.playing && recorder_.due(world.time())) recordFrame();
    if (mode_ == Mode::lab) refreshDebug(now);
  }
  const std::optional<Vec3> follow = followTarget();
  updateListener();
  const double simDt = settings.playing ? std::max(world.time() - t0, frameDt * settings.rate) : 0;
  render_->draw(frameDt, simDt, settings.gravity, settings.wind, follow);
  if (loop_.statusDue(now)) status();
}

void SandboxController::interpolate(double alpha) {
  for (const PiecePose& piece : physics_->poses()) render_->matrix(piece, alpha);
}

void SandboxController::refreshDebug(double now) {
  if (!loop_.debugDue(now)) return;
  const DebugLines lines = physics_->debugLines();
  render_->showDebug(std::span<const float>(lines.vertices), std::span<const float>(lines.colors),
                     lines.contacts);
  const std::vector<std::string> selection = getSelected();
  if (selection.empty()) return;
  const std::optional<Vec3> velocity = physics_->speedOf(selection.front());
  const std::optional<PiecePose> primary = physics_->poseOf(selection.front());
  if (!velocity || !primary) return;
  const double speed2 = glm::dot(*velocity, *velocity);
  if (speed2 > kArrowSpeedFloor) {
    const double speed = std::sqrt(speed2);
    render_->showArrow(primary->pose.pos, *velocity / speed, std::min(1.0, speed / kArrowFullSpeed));
  }
}

// Where the camera follows: the primary piece, or in debris mode the latest fragment when none is selected.
std::optional<Vec3> SandboxController::followTarget() const {
  std::optional<PiecePose> target;
  if (render_->camera().mode() == CameraMode::debris) {
    if (!selected_.empty()) target = physics_->poseOf(selected_.ids().front());
    if (!target && lastDebris_) target = physics_->poseOf(*lastDebris_);
  } else if (const std::vector<std::string> selection = getSelected(); !selection.empty()) {
    target = physics_->poseOf(selection.front());
  }
  if (!target) return std::nullopt;
  return target->pose.pos;
}

void SandboxController::updateListener() {
  const PerspectiveCamera& camera = render_->camera().camera();
  audio_->setListener(camera.position, camera.right());
}

// --- Impact feedback and automatic slow motion ----------------------------------------------------------

void SandboxController::impact(const ImpactEvent& event) {
  if (!event.movement) {
    render_->emitDust(event);
    render_->camera().jolt(event.power);
  }
  const PhysicsSettings& settings = physics_->settings();
  audio_->impact(event, settings.rate);
  if (prefs_.autoSlow && event.broken && settings.playing && loop_.startSlow(now(), settings.rate)) {
    adjustPhysics([&](PhysicsSettings& changed) { changed.rate = prefs_.slow; });
  }
}

}  // namespace molvar
