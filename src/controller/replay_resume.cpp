// Resuming from a replayed moment: the shown frame becomes the live world and the simulation goes on from
// it, so a user who rewound to just before a collapse can strike again from there.
#include "controller/sandbox_controller.h"

namespace molvar {

void SandboxController::resumeFromFrame() {
  const Publish publish(*this);
  if (!recorder_.shownFrame()) return;
  remember();
  // The frames after the shown one go; what stays is the newest, and recording goes on from its time.
  const std::optional<ReplayFrame> frame = recorder_.resumeShown();
  replayExit();
  static const std::vector<Bond> kNoBonds;
  physics_->replaceWorld(frame->pieces, frame->bonds ? *frame->bonds : kNoBonds, physics_->gravity());
  physics_->resumeClock(frame->time, frame->steps);
  setSelection({});
  render_->clearDust();
  play(true);
}

}  // namespace molvar
