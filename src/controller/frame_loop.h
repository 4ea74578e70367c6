// The frame loop's books: how much real time each display frame brings, which frames the cap lets draw,
// the smoothed rate drawn, the pace the simulation keeps against the rate asked of it, and the automatic
// slow motion. It keeps only its own numbers; the controller steps the world and draws by what it says.
#pragma once

#include <optional>

namespace molvar {

inline constexpr double kStatusInterval = 155;     // ms between the loop's status records
inline constexpr double kDebugInterval = 100;      // ms between rebuilds of the lab overlay
inline constexpr double kAutoSlowDuration = 2100;  // ms of automatic slow motion
inline constexpr double kLongestDrawnFrame = 0.1;  // seconds a drawn frame counts at most
// The simulation's real rate is measured over windows of this many real seconds while it plays live;
// it counts as falling behind when it keeps less than kKeptPace of the rate it was asked for.
inline constexpr double kPaceWindow = 1;
inline constexpr double kKeptPace = 0.95;

class FrameLoop {
 public:
  // --- Ticks ------------------------------------------------------------------------------------------
  // The real seconds since the previous ticked frame (never negative); 0 for the first one after `idle`.
  double elapsed(double now);
  // The window is hidden or the drawing is lost: the next frame back counts no elapsed time.
  void idle() { last_ = 0; }
  // The window was hidden or shown: neither the next tick nor the next drawn frame counts elapsed time.
  void stopClocks() {
    last_ = 0;
    lastTick_ = 0;
  }

  // --- Drawing ----------------------------------------------------------------------------------------
  // Whether the frame cap (`fps` a second; 0 or less is none) lets this frame draw.
  bool due(double now, int fps);
  // A frame that draws: the seconds it counts (at most kLongestDrawnFrame, 0 for the first), and the
  // smoothed rate takes it in.
  double drawn(double now);
  double smoothFps() const { return smoothFps_; }
  long long drawnFrames() const { return drawnFrames_; }
  // Whether a status record, or a rebuild of the lab overlay, is due now; being due starts the next wait.
  bool statusDue(double now);
  bool debugDue(double now);

  // --- Pace -------------------------------------------------------------------------------------------
  // A live frame that stepped `simulated` seconds in `real` seconds at `rate`.
  void keepPace(double real, double simulated, double rate);
  // Paused or replaying: the measure starts again and nothing is behind.
  void holdPace();
  bool behind() const { return behind_; }
  double realRate() const { return realRate_; }

  // --- Automatic slow motion --------------------------------------------------------------------------
  // Starts a slow motion at `now` over a world at `rate`, to go back to that rate when it ends; false
  // (nothing changed) while one runs or when the world already runs slower than real time.
  bool startSlow(double now, double rate);
  // Once a slow motion has run its time, the rate to go back to (once); nothing before or without one.
  std::optional<double> slowEnded(double now);
  // The rate was set by hand, or the world was replaced: the slow motion ends where it is.
  void cancelSlow() { slowUntil_ = 0; }
  double slowUntil() const { return slowUntil_; }

 private:
  double last_ = 0;      // the previous ticked frame's timestamp (ms); 0 after idling
  double lastTick_ = 0;  // the previous drawn frame's timestamp (ms)
  // When the next drawn frame is due under the frame cap (ms); 0 means none yet.
  double nextDeadline_ = 0;
  double lastStats_ = 0;
  double lastDebug_ = 0;
  double smoothFps_ = 0;
  double smoothInterval_ = 0;  // seconds between drawn frames, smoothed
  long long drawnFrames_ = 0;
  // The current pace window: real seconds, simulated seconds, and simulated seconds the rate asked for.
  double paceReal_ = 0;
  double paceSimulated_ = 0;
  double paceWanted_ = 0;
  double realRate_ = 1;  // simulated seconds per real second in the last whole window
  bool behind_ = false;  // the last whole window kept less than kKeptPace of the asked rate
  double lastSpeed_ = 1;
  double slowUntil_ = 0;
};

}  // namespace molvar
