/*
 * Keeps recorded frames in time order and answers which one to show, by index or by playback
 * clock. The recording clock spaces new frames, while the separate playback clock moves only
 * through start and advance. Index -1 stands for the live scene throughout.
 */
#include "controller/replay_recorder.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace molvar {

void ReplayRecorder::record(double time, std::vector<Piece> pieces, long long steps,
                            std::vector<Bond> bonds) {
  recordingTime_ = time;
  std::shared_ptr<const std::vector<Bond>> shared;
  // Only the newest frame's list is compared, so bonds that change and later change back get a new
  // list.
  if (!frames_.empty() && frames_.back().bonds && *frames_.back().bonds == bonds) {
    shared = frames_.back().bonds;
  } else {
    shared = std::make_shared<const std::vector<Bond>>(std::move(bonds));
  }
  frames_.push_back({time, std::move(pieces), steps, std::move(shared)});
  if (frames_.size() > capacity_) frames_.erase(frames_.begin());
}

void ReplayRecorder::followClock(double worldTime) {
  if (frames_.empty() || recordingTime_ > worldTime) recordingTime_ = 0;
}

void ReplayRecorder::clear() {
  frames_.clear();
  recordingTime_ = 0;
}

int ReplayRecorder::frameAt(double index) const {
  const double count = static_cast<double>(frames_.size());
  // Halves round up, so 2.5 names frame 3. NaN is caught first, because clamp would pass it on to
  // the integer cast.
  const double rounded = std::isnan(index) ? -1 : std::floor(index + 0.5);
  return static_cast<int>(std::clamp(rounded, -1.0, count - 1));
}

const ReplayFrame* ReplayRecorder::shownFrame() const {
  if (shown_ < 0 || shown_ >= static_cast<int>(frames_.size())) return nullptr;
  return &frames_[static_cast<std::size_t>(shown_)];
}

std::optional<ReplayFrame> ReplayRecorder::resumeShown() {
  const ReplayFrame* frame = shownFrame();
  if (!frame) return std::nullopt;
  // A copy: the frames after it are dropped and the list may move.
  ReplayFrame kept = *frame;
  frames_.resize(static_cast<std::size_t>(shown_) + 1);
  recordingTime_ = kept.time;
  return kept;
}

void ReplayRecorder::start() {
  if (const ReplayFrame* frame = shownFrame()) clock_ = frame->time;
  playing_ = true;
}

int ReplayRecorder::advance(double dt) {
  if (frames_.empty()) {
    playing_ = false;
    return -1;
  }
  clock_ += std::min(stepLimit_, dt);
  // Finds the first frame later than the clock; the one before it is due. With times 0.1, 0.2 and
  // 0.3 and a clock of 0.25 that is index 1.
  const auto next =
      std::upper_bound(frames_.begin(), frames_.end(), clock_,
                       [](double clock, const ReplayFrame& frame) { return clock < frame.time; });
  return next == frames_.end() ? lastFrame() : static_cast<int>(next - frames_.begin()) - 1;
}

}  // namespace molvar
