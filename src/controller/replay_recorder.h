// The replay recorder: the frames recorded of the live simulation, the one shown in place of the live
// scene, and playback over them on real time. It keeps only its own books; the controller draws what it
// says and moves the world when a frame is resumed.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "controller/controller_records.h"

namespace molvar {

class ReplayRecorder {
 public:
  ReplayRecorder(std::size_t capacity, double spacing, double stepLimit)
      : capacity_(capacity), spacing_(spacing), stepLimit_(stepLimit) {}

  // --- Recording --------------------------------------------------------------------------------------
  // Whether a frame is due at this world time: one every `spacing` simulated seconds.
  bool due(double worldTime) const { return worldTime - recordingTime_ >= spacing_; }
  // Keeps the newest `capacity` frames; consecutive frames with the same bonds share one list.
  void record(double time, std::vector<Piece> pieces, long long steps, std::vector<Bond> bonds);
  // A world whose clock went back (a load, an undo) starts recording afresh.
  void followClock(double worldTime);
  void dropFrames() { frames_.clear(); }
  void clear();  // the frames and the recording clock

  // --- The shown frame --------------------------------------------------------------------------------
  // The frame an index names, rounded and held inside the frames; -1 (the live scene) below them or
  // for no number.
  int frameAt(double index) const;
  void show(int index) { shown_ = index; }
  void hide() { shown_ = -1; }
  bool showing() const { return shown_ >= 0; }
  int shown() const { return shown_; }
  const ReplayFrame* shownFrame() const;
  // Makes the shown frame the newest: the frames after it go and recording goes on from its time. The
  // frame, or nothing while none is shown.
  std::optional<ReplayFrame> resumeShown();

  // --- Playback ---------------------------------------------------------------------------------------
  bool playing() const { return playing_; }
  void stop() { playing_ = false; }
  // Starts playback from the shown frame's time.
  void start();
  // Moves the playback clock on by dt real seconds (at most the step limit a display frame) and returns
  // the frame now due; -1 with no frames, which also stops playback.
  int advance(double dt);
  int lastFrame() const { return static_cast<int>(frames_.size()) - 1; }

  const std::vector<ReplayFrame>& frames() const { return frames_; }
  double recordingTime() const { return recordingTime_; }
  double clock() const { return clock_; }

 private:
  std::size_t capacity_;
  double spacing_;
  double stepLimit_;
  std::vector<ReplayFrame> frames_;
  double recordingTime_ = 0;
  int shown_ = -1;
  double clock_ = 0;
  bool playing_ = false;
};

}  // namespace molvar
