/*
 * Replays a take by handing its events to a physics world and stepping that world between them.
 * The playing methods share one cursor, position_ and next_: playTo moves it forward, rewind and
 * seek set it back, and advance turns real seconds into single playTo steps. A world that does not
 * yet hold the take's start needs rewind first, because playTo builds on whatever the world
 * contains. cameraAt, duration and stepAfter read the take alone and leave the cursor where it is.
 */
#include "takes/take_player.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "physics/physics_world.h"

namespace molvar {
namespace {

using Kind = WorldChange::Kind;

// Real seconds one `advance` catches up at most, as the frame loop does: a stall is not made up.
constexpr double kLongestAdvance = 0.25;

// The meaning of a change's fields depends on its kind: value is the gravity in a rebuild, for
// instance. An add or connect uses the front of its list, so it must carry at least one piece or
// bond.
void applyChange(PhysicsWorld& world, const WorldChange& c) {
  switch (c.kind) {
    case Kind::replaceWorld: world.replaceWorld(c.pieces, c.bonds, c.value); break;
    case Kind::resumeClock: world.resumeClock(c.value, c.steps); break;
    case Kind::add: world.add(c.pieces.front()); break;
    case Kind::remove: world.remove(c.id); break;
    case Kind::connect: world.connect(c.bonds.front()); break;
    case Kind::releaseBonds: world.releaseBonds(c.id, c.value); break;
    case Kind::setGravity: world.setGravity(c.value); break;
    case Kind::clearDebris: world.clearDebris(); break;
    case Kind::disposeShards: world.disposeShards(); break;
    case Kind::startGrab: world.startGrab(c.id, c.vector); break;
    case Kind::moveGrab: world.moveGrab(c.vector); break;
    case Kind::endGrab: world.endGrab(); break;
    case Kind::impulse: world.impulse(c.id, c.vector, c.value, c.point); break;
    case Kind::hit: world.hit(c.id, c.vector, c.value, c.point); break;
    case Kind::split: world.split(c.id, c.value, c.vector, c.point); break;
    case Kind::rename: world.rename(c.id, c.name); break;
  }
}

}  // namespace

// take_ is declared before rate_ and so is initialised first; the speed is read through it because
// the parameter has been moved from by then. The take must not be null.
TakePlayer::TakePlayer(std::shared_ptr<const Take> take)
    : take_(std::move(take)), rate_(take_->start.speed) {}

void TakePlayer::rewind(PhysicsWorld& world, TakeViewer* viewer) {
  const SceneDocument& start = take_->start;
  world.replaceWorld(start.pieces, start.bonds, start.gravity);
  rate_ = start.speed;
  world.setRate(rate_);
  position_ = 0;
  next_ = 0;
  // A part of a step earned before the rewind must not count towards the first step after it.
  owed_ = 0;
  if (viewer) viewer->view(start.camera);
}

void TakePlayer::apply(PhysicsWorld& world, const TakeEvent& event, TakeViewer* viewer) {
  switch (event.kind) {
    case TakeEvent::Kind::world: applyChange(world, event.change); break;
    case TakeEvent::Kind::wind: world.setWind(event.wind); break;
    case TakeEvent::Kind::rate:
      rate_ = event.rate;
      world.setRate(rate_);
      break;
    case TakeEvent::Kind::camera:
      if (viewer) viewer->view(event.camera);
      break;
  }
}

void TakePlayer::playTo(PhysicsWorld& world, long long step, TakeViewer* viewer) {
  const std::vector<TakeEvent>& events = take_->events;
  const long long target = std::clamp(step, 0LL, take_->steps);
  // The world's own stepping stays off: only the take moves it.
  world.setPlaying(false);
  while (true) {
    // Events stamped with the current step go in before the step that leaves it. Those stamped at
    // the target wait, except at the take's end: in a take of 10 steps, playTo 5 leaves the events
    // of step 5 for the next call, while playTo 10 plays those of step 10, since no later step
    // would.
    while (next_ < events.size() && events[next_].step == position_ &&
           (position_ < target || target == take_->steps)) {
      apply(world, events[next_], viewer);
      ++next_;
    }
    if (position_ >= target) break;
    world.step();
    ++position_;
  }
}

void TakePlayer::advance(PhysicsWorld& world, double seconds, TakeViewer* viewer) {
  // A NaN let through would stay in owed_ and stop every later comparison from succeeding.
  if (!std::isfinite(seconds) || seconds <= 0) return;
  // A stall of 2 seconds counts as 0.25; at rate 0.5 that adds 0.125 simulated seconds.
  owed_ += std::min(seconds, kLongestAdvance) * rate_;
  // The rate may change on the way; the steps owed are counted one at a time.
  while (owed_ >= kStepLength && !ended()) {
    owed_ -= kStepLength;
    playTo(world, position_ + 1, viewer);
  }
  if (ended()) owed_ = 0;
}

// Searches from the back, so the first match is the latest rebuild. An empty list falls straight
// through to none.
std::optional<std::size_t> TakePlayer::checkpointBefore(long long step) const {
  const std::vector<TakeEvent>& events = take_->events;
  for (std::size_t i = events.size(); i-- > 0;) {
    const TakeEvent& event = events[i];
    // A rebuild stamped at the target itself counts only at the take's end, matching playTo: for
    // step 40 of 100, one stamped 40 is still to come.
    if (event.step > step || (event.step == step && step < take_->steps)) continue;
    if (event.kind == TakeEvent::Kind::world && event.change.kind == Kind::replaceWorld) return i;
  }
  return std::nullopt;
}

void TakePlayer::seek(PhysicsWorld& world, long long step, TakeViewer* viewer) {
  const long long target = std::clamp(step, 0LL, take_->steps);
  if (target >= position_) {
    playTo(world, target, viewer);
    return;
  }
  const std::optional<std::size_t> checkpoint = checkpointBefore(target);
  if (!checkpoint) {
    rewind(world, viewer);
    playTo(world, target, viewer);
    return;
  }
  // The rate and camera in force at the checkpoint are the latest before it.
  const std::vector<TakeEvent>& events = take_->events;
  rate_ = take_->start.speed;
  const SceneCamera* camera = &take_->start.camera;
  // Only rate and camera are gathered. Wind needs no look back, as the recorder takes a rebuilt
  // world for calm and records the wind again after it.
  for (std::size_t i = 0; i < *checkpoint; ++i) {
    if (events[i].kind == TakeEvent::Kind::rate) rate_ = events[i].rate;
    if (events[i].kind == TakeEvent::Kind::camera) camera = &events[i].camera;
  }
  world.setRate(rate_);
  if (viewer) viewer->view(*camera);
  position_ = events[*checkpoint].step;
  // The cursor stands on the rebuild itself, so playTo applies it before anything else and the
  // world's present state does not matter.
  next_ = *checkpoint;
  owed_ = 0;
  playTo(world, target, viewer);
}

SceneCamera TakePlayer::cameraAt(double step) const {
  // The start's camera counts as the sample at step 0.
  SceneCamera before = take_->start.camera;
  double beforeStep = 0;
  for (const TakeEvent& event : take_->events) {
    if (event.kind != TakeEvent::Kind::camera) continue;
    const double at = static_cast<double>(event.step);
    if (at <= step) {
      before = event.camera;
      beforeStep = at;
      continue;
    }
    // Samples at steps 10 and 20 give t = 0.25 for step 12.5. Here at > step >= beforeStep for any
    // step from 0 up, so the divisor is positive. Past the last sample the loop ends and that
    // camera holds.
    const double t = (step - beforeStep) / (at - beforeStep);
    before.position += (event.camera.position - before.position) * t;
    before.target += (event.camera.target - before.target) * t;
    return before;
  }
  return before;
}

// Sums the stretches between rate events, each divided by the rate in force, which must not be
// zero. 100 steps at rate 1 and then 100 at 0.5 last 300 step lengths.
double TakePlayer::duration() const {
  double seconds = 0;
  double rate = take_->start.speed;
  long long from = 0;
  for (const TakeEvent& event : take_->events) {
    if (event.kind != TakeEvent::Kind::rate) continue;
    seconds += static_cast<double>(event.step - from) * kStepLength / rate;
    from = event.step;
    rate = event.rate;
  }
  return seconds + static_cast<double>(take_->steps - from) * kStepLength / rate;
}

// The inverse of duration: it uses up whole stretches until the time left falls inside one. In a
// take with 100 steps at rate 1 and then 100 at 0.5, 150 step lengths use up the first stretch,
// and the other 50 give 25 steps, so step 125.
long long TakePlayer::stepAfter(double seconds) const {
  double left = std::max(0.0, seconds);
  double rate = take_->start.speed;
  long long from = 0;
  for (const TakeEvent& event : take_->events) {
    if (event.kind != TakeEvent::Kind::rate) continue;
    const double span = static_cast<double>(event.step - from) * kStepLength / rate;
    if (left < span) break;
    left -= span;
    from = event.step;
    rate = event.rate;
  }
  // The small addition keeps a quotient that rounding left just under a whole number from losing a
  // step.
  const long long step = from + static_cast<long long>(std::floor(left * rate / kStepLength + 1e-9));
  return std::min(step, take_->steps);
}

void playWhole(const Take& take, PhysicsWorld& world) {
  TakePlayer player(std::make_shared<const Take>(take));
  player.rewind(world);
  player.playTo(world, take.steps);
}

}  // namespace molvar
