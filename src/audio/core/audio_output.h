// Where the graph's samples go. The engine opens an output on the first unlock; the output then
// pulls `MixGraph::render` from its own thread until `stop`. `OfflineOutput` is pulled by its owner
// instead, into memory: tests and tools hear exactly what a device would have played.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "audio/core/mix_graph.h"

namespace molvar::audio {

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;

  // Finds the device and settles its sample rate; nothing when there is no output to open.
  virtual std::optional<int> prepare() = 0;
  // Starts pulling `graph` (which outlives the output's pulling); false when the device refuses.
  virtual bool start(MixGraph& graph) = 0;
  virtual bool suspended() const = 0;
  // Resumes a suspended output; false when it refuses.
  virtual bool resume() = 0;
  // Stops pulling; once it returns, `render` is never called again.
  virtual void stop() = 0;
};

// An output that renders only when asked to, keeping what it rendered.
class OfflineOutput : public AudioOutput {
 public:
  explicit OfflineOutput(int sampleRate = 48000) : sampleRate_(sampleRate) {}

  std::optional<int> prepare() override { return sampleRate_; }
  bool start(MixGraph& graph) override;
  bool suspended() const override { return false; }
  bool resume() override { return true; }
  void stop() override { graph_ = nullptr; }

  int sampleRate() const { return sampleRate_; }
  bool running() const { return graph_ != nullptr; }

  // Renders `frames` frames in device-sized pulls and returns them interleaved stereo (also appended
  // to `recorded()`). Silence once stopped.
  std::vector<float> render(std::size_t frames);
  std::vector<float> renderSeconds(double seconds);
  const std::vector<float>& recorded() const { return recorded_; }

 private:
  static constexpr std::size_t kPullFrames = 480;
  int sampleRate_;
  MixGraph* graph_ = nullptr;
  std::vector<float> recorded_;
};

}  // namespace molvar::audio
