// The take player: plays a take's changes on a physics world at the steps they were made, so the world
// goes through the same states as the session did. It steps the world itself; the world's own `advance`
// stays paused meanwhile, and the host draws what the world holds.
//
// Seeking back rebuilds the world from the take's start, or from the latest change at or before the
// target that rebuilt the world whole (an undo, a reset, a load): such a change depends on nothing
// before it, so those are the take's own checkpoints, exact by construction.
#pragma once

#include <cstddef>
#include <memory>

#include "takes/take.h"

namespace molvar {

class PhysicsWorld;

// Where a take's camera goes; the window's viewport, or a clip's.
class TakeViewer {
 public:
  virtual ~TakeViewer() = default;
  virtual void view(const SceneCamera& camera) = 0;
};

class TakePlayer {
 public:
  explicit TakePlayer(std::shared_ptr<const Take> take);

  const Take& take() const { return *take_; }
  long long position() const { return position_; }  // steps played since the start
  long long length() const { return take_->steps; }
  bool ended() const { return position_ >= take_->steps && next_ == take_->events.size(); }
  double rate() const { return rate_; }

  // Rebuilds the world as the take starts; the viewer, when given, sees the start's camera.
  void rewind(PhysicsWorld& world, TakeViewer* viewer = nullptr);
  // Plays on to `step` (held within the take): every event stamped before it and the steps between;
  // at the take's end, the events stamped there too. Nothing for a step already passed.
  void playTo(PhysicsWorld& world, long long step, TakeViewer* viewer = nullptr);
  // Plays on by `seconds` of real time at the take's rate; the steps not yet whole wait for the next call.
  void advance(PhysicsWorld& world, double seconds, TakeViewer* viewer = nullptr);
  // Goes to `step` from wherever the player is: on when it lies ahead, else from the nearest checkpoint.
  void seek(PhysicsWorld& world, long long step, TakeViewer* viewer = nullptr);

  // The recorded camera at a step, between two samples the straight line from one to the next (the mode
  // is the earlier one's), so a drawn playback moves smoothly rather than from sample to sample.
  SceneCamera cameraAt(double step) const;
  // The real seconds the take lasts at its recorded rates, and the step reached after `seconds` of them.
  double duration() const;
  long long stepAfter(double seconds) const;

 private:
  void apply(PhysicsWorld& world, const TakeEvent& event, TakeViewer* viewer);
  // The index of the latest whole rebuild stamped at or before `step`, or none.
  std::optional<std::size_t> checkpointBefore(long long step) const;

  std::shared_ptr<const Take> take_;
  long long position_ = 0;
  std::size_t next_ = 0;  // the first event not yet played
  double rate_ = 1;
  double owed_ = 0;  // simulated seconds owed but not yet a whole step
};

// Plays a whole take on the world from its start, headless.
void playWhole(const Take& take, PhysicsWorld& world);

}  // namespace molvar
