// The frame loop's books: elapsed time, the frame cap, the smoothed rate, the pace and the slow motion.
#include "controller/frame_loop.h"

#include <algorithm>

namespace molvar {

double FrameLoop::elapsed(double now) {
  const double dt = last_ != 0 ? std::max(0.0, now - last_) / 1000 : 0;
  last_ = now;
  return dt;
}

// The frame cap keeps deadlines one interval apart rather than measuring from the last drawn frame, so
// that a display whose rate is not a multiple of the cap still draws the capped rate on average: 60 Hz
// asked of a 75 Hz display draws four frames in five, not one in two.
bool FrameLoop::due(double now, int fps) {
  const double interval = fps > 0 ? 1000.0 / fps : 0;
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

double FrameLoop::drawn(double now) {
  const double interval = lastTick_ != 0 ? std::max(0.0, now - lastTick_) / 1000 : 0;
  lastTick_ = now;
  // The read-out averages the intervals themselves, unclamped, so that it shows the rate really drawn.
  if (interval > 0) {
    smoothInterval_ = smoothInterval_ != 0 ? 0.9 * smoothInterval_ + 0.1 * interval : interval;
    smoothFps_ = 1 / smoothInterval_;
  }
  ++drawnFrames_;
  return std::min(kLongestDrawnFrame, interval);
}

bool FrameLoop::statusDue(double now) {
  if (now - lastStats_ < kStatusInterval) return false;
  lastStats_ = now;
  return true;
}

bool FrameLoop::debugDue(double now) {
  if (now - lastDebug_ <= kDebugInterval) return false;
  lastDebug_ = now;
  return true;
}

// The rate is judged over whole windows, so that the fraction of a step the accumulator holds over
// from one frame to the next does not read as falling behind.
void FrameLoop::keepPace(double real, double simulated, double rate) {
  paceReal_ += real;
  paceSimulated_ += simulated;
  paceWanted_ += real * rate;
  if (paceReal_ < kPaceWindow) return;
  realRate_ = paceSimulated_ / paceReal_;
  behind_ = paceSimulated_ < kKeptPace * paceWanted_;
  paceReal_ = paceSimulated_ = paceWanted_ = 0;
}

void FrameLoop::holdPace() {
  paceReal_ = paceSimulated_ = paceWanted_ = 0;
  behind_ = false;
}

bool FrameLoop::startSlow(double now, double rate) {
  if (slowUntil_ > now || rate < 1) return false;
  lastSpeed_ = rate;
  slowUntil_ = now + kAutoSlowDuration;
  return true;
}

std::optional<double> FrameLoop::slowEnded(double now) {
  if (slowUntil_ == 0 || now < slowUntil_) return std::nullopt;
  slowUntil_ = 0;
  return lastSpeed_;
}

}  // namespace molvar
