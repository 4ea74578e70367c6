/*
 * Backs the shell's clock interface with Qt timers for countdowns and the steady clock for time,
 * shared as one instance.
 */
#include "ui/shell/shell_clock.h"

#include <QTimer>

#include <chrono>

namespace molvar::shell {
namespace {

class TimerCountdown final : public Countdown {
 public:
  TimerCountdown(int intervalMs, bool repeating, std::function<void()> expired) {
    timer_.setInterval(intervalMs);
    timer_.setSingleShot(!repeating);
    timer_.setTimerType(Qt::PreciseTimer);
    // The connection ends with timer_, so destroying the countdown also ends its calls.
    QObject::connect(&timer_, &QTimer::timeout, std::move(expired));
  }

  void start() override { timer_.start(); }
  void stop() override { timer_.stop(); }
  bool running() const override { return timer_.isActive(); }
  int remainingMs() const override { return timer_.remainingTime(); }

 private:
  QTimer timer_;
};

class SystemClock final : public ShellClock {
 public:
  std::unique_ptr<Countdown> countdown(int intervalMs, bool repeating,
                                       std::function<void()> expired) override {
    return std::make_unique<TimerCountdown>(intervalMs, repeating, std::move(expired));
  }

  double nowMs() const override {
    using namespace std::chrono;
    // The steady clock's zero point is arbitrary, so only differences between readings mean
    // anything; fractions of a millisecond are kept.
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
  }
  double frameMs() override { return nowMs(); }
};

}  // namespace

ShellClock& systemClock() {
  // Made on the first call and kept until the program ends.
  static SystemClock clock;
  return clock;
}

}  // namespace molvar::shell
