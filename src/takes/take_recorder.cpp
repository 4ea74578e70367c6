/*
 * Journals a running world into a take. take_.steps is the clock: push stamps each event with it
 * and stepping raises it last, so an event carries the number of steps done before it, the order
 * in which TakePlayer plays them back. wind_, rate_ and camera_ hold the last known values, so
 * stepping records differences only.
 */
#include "takes/take_recorder.h"

#include <utility>

#include "physics/physics_world.h"

namespace molvar {

TakeRecorder::TakeRecorder(SceneDocument start, std::string version, std::function<SceneCamera()> view)
    : view_(std::move(view)) {
  take_.version = std::move(version);
  // The start's rate and camera count as already recorded. Both are read before start is moved
  // away below.
  rate_ = start.speed;
  camera_ = start.camera;
  take_.start = std::move(start);
}

void TakeRecorder::push(TakeEvent event) {
  event.step = take_.steps;
  take_.events.push_back(std::move(event));
}

void TakeRecorder::change(const PhysicsWorld&, const WorldChange& change) {
  // A drag moves the grab's target many times between two steps; only the last target reaches a step.
  if (change.kind == WorldChange::Kind::moveGrab && !take_.events.empty()) {
    TakeEvent& last = take_.events.back();
    // The last event must be a grab move of this same step. Three moves in a row at step 7 leave
    // one event with the third target; any other event between them keeps them apart.
    if (last.step == take_.steps && last.kind == TakeEvent::Kind::world &&
        last.change.kind == WorldChange::Kind::moveGrab) {
      last.change.vector = change.vector;
      return;
    }
  }
  TakeEvent event;
  event.kind = TakeEvent::Kind::world;
  event.change = change;
  push(std::move(event));
  // A rebuilt world starts calm; the next step that meets a wind has it recorded again.
  if (change.kind == WorldChange::Kind::replaceWorld) wind_ = Vec3(0, 0, 0);
}

void TakeRecorder::stepping(const PhysicsWorld& world) {
  if (world.settings().wind != wind_) {
    wind_ = world.settings().wind;
    TakeEvent event;
    event.kind = TakeEvent::Kind::wind;
    event.wind = wind_;
    push(std::move(event));
  }
  if (world.settings().rate != rate_) {
    rate_ = world.settings().rate;
    TakeEvent event;
    event.kind = TakeEvent::Kind::rate;
    event.rate = rate_;
    push(std::move(event));
  }
  // Looks at the camera at steps 0, 10, 20 and so on; a move in between shows up at the next of
  // these.
  if (view_ && take_.steps % kViewEvery == 0) {
    const SceneCamera camera = view_();
    if (camera != camera_) {
      camera_ = camera;
      TakeEvent event;
      event.kind = TakeEvent::Kind::camera;
      event.camera = camera;
      push(std::move(event));
    }
  }
  ++take_.steps;
}

// Works on a copy, so the recorder keeps its journal.
Take TakeRecorder::finish(const SceneDocument& end) const {
  Take take = take_;
  take.end = end;
  take.end.pieces.clear();
  take.end.bonds.clear();
  return take;
}

}  // namespace molvar
