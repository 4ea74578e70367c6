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
  if (disposed_) return;
  requestFrame();
  if (host_.hidden() || render_->lost()) {
    last_ = 0;
    return;
  }
  const double dt = last_ != 0 ? std::max(0.0, now - last_) / 1000 : 0;
  last_ = now;
  // An empty buffer or a clock behind the last frame means the world was rebuilt and restarted.
  recorder_.followClock(physics_->time());
  if (slowUntil_ != 0 && now >= slowUntil_) {
    slowUntil_ = 0;
    physics_->rate = lastSpeed_;
  }
  if (recorder_.playing()) advancePlayback(dt);
  const double t0 = physics_->time();
  const double rate = physics_->rate;
  const double alpha = !recorder_.showing() ? physics_->advance(dt) : 1;
  if (!recorder_.showing() && physics_->playing) {
    keepPace(dt, physics_->time() - t0, rate);
  } else {
    paceReal_ = paceSimulated_ = paceWanted_ = 0;
    behind_ = false;
  }
  if (disposed_ || !frameDue(now)) return;
  drawFrame(now, t0, alpha);
}

// The frame cap keeps deadlines one interval apart rather than measuring from the last drawn frame, so
// that a display whose rate is not a multiple of the cap still draws the capped rate on average: 60 Hz
// asked of a 75 Hz display draws four frames in five, not one in two.
bool SandboxController::frameDue(double now) {
  const double interval = prefs_.fps > 0 ? 1000.0 / prefs_.fps : 0;
  if (interval <= 0) return true;
  if (lastTick_ == 0 || nextDeadline_ == 0) {
    nextDeadline_ = now + interval;
    return true;
  }
  // Display timestamps wobble by a fraction of a millisecond; a frame that early still counts as due.
  constexpr double kDeadlineSlack = 1.6;
  if (now < nextDeadline_ - kDeadlineSlack) return false;
  // After a stall the deadlines start again from now instead of drawing a burst to catch up.
  nextDeadline_ = now - nextDeadline_ > interval ? now + interval : nextDeadline_ + interval;
  return true;
}

// The rate is judged over whole windows, so that the fraction of a step the accumulator holds over
// from one frame to the next does not read as falling behind.
void SandboxController::keepPace(double real, double simulated, double rate) {
  paceReal_ += real;
  paceSimulated_ += simulated;
  paceWanted_ += real * rate;
  if (paceReal_ < kPaceWindow) return;
  realRate_ = paceSimulated_ / paceReal_;
  behind_ = paceSimulated_ < kKeptPace * paceWanted_;
  paceReal_ = paceSimulated_ = paceWanted_ = 0;
}

void SandboxController::drawFrame(double now, double t0, double alpha) {
  const double interval = lastTick_ != 0 ? std::max(0.0, now - lastTick_) / 1000 : 0;
  const double frameDt = std::min(kLongestDrawnFrame, interval);
  lastTick_ = now;
  // The read-out averages the intervals themselves, unclamped, so that it shows the rate really drawn.
  if (interval > 0) {
    smoothInterval_ = smoothInterval_ != 0 ? 0.9 * smoothInterval_ + 0.1 * interval : interval;
    smoothFps_ = 1 / smoothInterval_;
  }

  PhysicsWorld& world = *physics_;
  if (!recorder_.showing()) {
    // During a gizmo drag the meshes follow the gizmo instead.
    if (!isTransforming_) interpolate(alpha);
    if (world.playing && recorder_.due(world.time())) recordFrame();
    if (mode_ == Mode::lab) refreshDebug(now);
  }
  const BodyEntry* target = followTarget();
  updateListener();
  const double simDt = world.playing ? std::max(world.time() - t0, frameDt * world.rate) : 0;
  std::optional<Vec3> follow;
  if (target) follow = target->pose.pos;
  render_->draw(frameDt, simDt, world.gravity(), world.wind, follow);
  ++drawnFrames_;
  if (now - lastStats_ >= kStatusInterval) {
    lastStats_ = now;
    status();
  }
}

void SandboxController::interpolate(double alpha) {
  for (const PiecePose& piece : physics_->poses()) render_->matrix(piece, alpha);
}

void SandboxController::refreshDebug(double now) {
  if (now - lastDebug_ <= kDebugInterval) return;
  lastDebug_ = now;
  const DebugLines lines = physics_->debugLines();
  render_->showDebug(std::span<const float>(lines.vertices), std::span<const float>(lines.colors),
                     lines.contacts);
  const std::vector<BodyEntry*> selection = getSelected();
  if (selection.empty()) return;
  const BodyEntry& primary = *selection.front();
  const double speed2 = glm::dot(primary.speed, primary.speed);
  if (speed2 > kArrowSpeedFloor) {
    const double speed = std::sqrt(speed2);
    render_->showArrow(primary.pose.pos, primary.speed / speed, std::min(1.0, speed / kArrowFullSpeed));
  }
}

const BodyEntry* SandboxController::followTarget() const {
  if (render_->camera().mode() == CameraMode::debris) {
    if (!selected_.empty()) {
      if (const BodyEntry* entry = physics_->find(selected_.ids().front())) return entry;
    }
    return lastDebris_ ? physics_->find(*lastDebris_) : nullptr;
  }
  const std::vector<BodyEntry*> selection = getSelected();
  return selection.empty() ? nullptr : selection.front();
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
  audio_->impact(event, physics_->rate);
  const double at = now();
  if (prefs_.autoSlow && event.broken && physics_->playing && slowUntil_ <= at && physics_->rate >= 1) {
    lastSpeed_ = physics_->rate;
    physics_->rate = prefs_.slow;
    slowUntil_ = at + kAutoSlowDuration;
  }
}

}  // namespace molvar
