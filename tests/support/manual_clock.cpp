/*
 * Runs countdowns on a time that moves only through advance(). A countdown enters itself in its
 * clock's list when made and strikes itself off when destroyed; advance() keeps picking the
 * earliest one due and expires it. Frame time is kept apart: advance() and frameMs() both move it,
 * but frames drawn never bring a countdown closer to its deadline.
 */
#include "support/manual_clock.h"

#include <algorithm>
#include <cassert>

namespace molvar::testing {

class ManualClock::Manual final : public shell::Countdown {
 public:
  Manual(ManualClock& clock, int intervalMs, bool repeating, std::function<void()> expired)
      : clock_(clock), intervalMs_(intervalMs), repeating_(repeating), expired_(std::move(expired)) {
    clock_.countdowns_.push_back(this);
  }
  ~Manual() override { std::erase(clock_.countdowns_, this); }

  void start() override {
    running_ = true;
    // Starting a countdown that already runs sets its full interval again from now.
    deadline_ = clock_.now_ + intervalMs_;
  }
  void stop() override { running_ = false; }
  bool running() const override { return running_; }
  int remainingMs() const override { return running_ ? static_cast<int>(deadline_ - clock_.now_) : -1; }

  long long deadline() const { return deadline_; }

  // The clock has reached the deadline.
  void expire() {
    // The next deadline or the stop is settled before the callback, so a start() or stop() made
    // inside it has the last word.
    if (repeating_) {
      deadline_ += intervalMs_;
    } else {
      running_ = false;
    }
    expired_();
  }

 private:
  ManualClock& clock_;
  int intervalMs_;
  bool repeating_;
  std::function<void()> expired_;
  bool running_ = false;
  long long deadline_ = 0;
};

// A countdown's destructor reaches into this clock's list, so it must run while the clock still
// exists.
ManualClock::~ManualClock() { assert(countdowns_.empty() && "a countdown outlived its clock"); }

std::unique_ptr<shell::Countdown> ManualClock::countdown(int intervalMs, bool repeating,
                                                         std::function<void()> expired) {
  return std::make_unique<Manual>(*this, intervalMs, repeating, std::move(expired));
}

double ManualClock::frameMs() {
  constexpr double kFrameMs = 1000.0 / 60;
  frameTime_ += kFrameMs;
  return frameTime_;
}

void ManualClock::advance(long long ms) {
  frameTime_ += static_cast<double>(ms);
  const long long target = now_ + ms;
  for (;;) {
    // Looked up afresh each time: an expiry may start, stop or make countdowns.
    Manual* next = nullptr;
    for (Manual* countdown : countdowns_) {
      if (!countdown->running() || countdown->deadline() > target) continue;
      // The strict comparison lets the countdown made first win a tie.
      if (!next || countdown->deadline() < next->deadline()) next = countdown;
    }
    if (!next) break;
    // From 0, advance(250) over a repeating 100 ms countdown fires with now() at 100 and at 200,
    // then ends at 250 with the next deadline at 300.
    now_ = std::max(now_, next->deadline());
    next->expire();
  }
  now_ = target;
}

}  // namespace molvar::testing
