// Resuming from a replayed moment: the shown frame becomes the live world and the simulation goes on from
// it, so a user who rewound to just before a collapse can strike again from there.
#include "controller/sandbox_controller.h"

namespace molvar {

void SandboxController::resumeFromFrame() {
  if (replayIndex_ < 0 || replay_.empty()) return;
  const std::size_t index = static_cast<std::size_t>(replayIndex_);
  // A copy: the frames after it are dropped below and the list may move.
  const ReplayFrame frame = replay_[index];
  remember();
  replayExit();
  static const std::vector<Bond> kNoBonds;
  physics_->replaceWorld(frame.pieces, frame.bonds ? *frame.bonds : kNoBonds, physics_->gravity());
  physics_->resumeClock(frame.time, frame.steps);
  replay_.resize(index + 1);
  recordingTime_ = frame.time;
  setSelection({});
  render_->clearDust();
  play(true);
}

}  // namespace molvar
