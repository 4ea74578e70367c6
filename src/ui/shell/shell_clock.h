// The shell's time: its countdowns (how long a toast stays, when autosave runs next) and the time the
// frame loop and the pointer's click windows read. They run on a clock the shell is given, so that a test
// can move time on by hand instead of racing a real timer on a busy machine; the program's clock is Qt's
// precise timers and the steady clock.
#pragma once

#include <functional>
#include <memory>

namespace molvar::shell {

class Countdown {
 public:
  virtual ~Countdown() = default;
  // Starts the full interval from now, also when it was already running.
  virtual void start() = 0;
  virtual void stop() = 0;
  virtual bool running() const = 0;
  // What is left of the interval, in ms; -1 when stopped.
  virtual int remainingMs() const = 0;
};

class ShellClock {
 public:
  virtual ~ShellClock() = default;
  // A countdown over `intervalMs` that calls `expired` when it runs out: once, or on every interval
  // until stopped when `repeating`. It is made stopped.
  virtual std::unique_ptr<Countdown> countdown(int intervalMs, bool repeating,
                                               std::function<void()> expired) = 0;

  // The time in ms the controller reads between frames (click windows, slow motion); it never goes back.
  virtual double nowMs() const = 0;
  // The time of a frame about to be drawn, read once per frame.
  virtual double frameMs() = 0;
};

// Qt's timers, precise to the millisecond (a coarse timer may move an expiry by a twentieth of its
// interval).
ShellClock& systemClock();

}  // namespace molvar::shell
