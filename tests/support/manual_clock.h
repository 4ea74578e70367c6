// A clock for the shell that moves only when the test says, so that a toast or an autosave runs out
// exactly when the test moves time past it and never while a loaded machine is between two checks. The
// frame loop's time moves too: by one frame at 60 Hz for each frame the stage draws, however long a loaded
// machine takes over it, so what the scene does between two frames is the same on every machine.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "ui/shell/shell_clock.h"

namespace molvar::testing {

class ManualClock final : public shell::ShellClock {
 public:
  ManualClock() = default;
  ManualClock(const ManualClock&) = delete;
  ManualClock& operator=(const ManualClock&) = delete;
  ~ManualClock() override;

  std::unique_ptr<shell::Countdown> countdown(int intervalMs, bool repeating,
                                              std::function<void()> expired) override;

  double nowMs() const override { return frameTime_; }
  double frameMs() override;

  // Moves time on by `ms`, running each countdown that runs out on the way at its own moment, the
  // earliest first.
  void advance(long long ms);
  long long now() const { return now_; }

 private:
  class Manual;
  friend class Manual;

  long long now_ = 0;
  double frameTime_ = 0;  // the countdowns' time plus the frames drawn
  std::vector<Manual*> countdowns_;
};

}  // namespace molvar::testing
