/*
 * Pulls a mix graph on request and keeps the samples; 1000 frames become pulls of 480, 480 and 40.
 */
#include "audio/core/audio_output.h"

#include <algorithm>
#include <cmath>

namespace molvar::audio {

bool OfflineOutput::start(MixGraph& graph) {
  graph_ = &graph;
  return true;
}

std::vector<float> OfflineOutput::render(std::size_t frames) {
  std::vector<float> out(2 * frames, 0.0f);
  if (graph_) {
    for (std::size_t done = 0; done < frames;) {
      const std::size_t pull = std::min(kPullFrames, frames - done);
      // Each frame is two floats, hence the doubled offset and length.
      graph_->render(std::span<float>(out).subspan(2 * done, 2 * pull));
      done += pull;
    }
  }
  // Silence is recorded too, so the recording keeps its timing.
  recorded_.insert(recorded_.end(), out.begin(), out.end());
  return out;
}

std::vector<float> OfflineOutput::renderSeconds(double seconds) {
  return render(static_cast<std::size_t>(std::lround(seconds * sampleRate_)));
}

}  // namespace molvar::audio
