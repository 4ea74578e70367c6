/*
 * Turns each pull of the sink into whole stereo frames rendered from the mixing graph, then fitted
 * to the sink's sample format and channel count. A buffer that already matches the graph's own
 * layout is rendered into directly; any other goes through `renderInto`, which fills the scratch
 * block and converts it sample by sample. One wall time is taken per read and handed to every
 * render of that read.
 */
#include "audio/graph_device.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace molvar::audio {
namespace {

// The sink asks how much it may read; the graph can always render more.
constexpr qint64 kAlwaysAvailableBytes = 1 << 20;

// Clamping first keeps the cast in range: -1 gives -32767, and 0.5 gives 16383.5, which rounds to
// 16384.
std::int16_t toInt16(float sample) {
  return static_cast<std::int16_t>(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f));
}

}  // namespace

GraphDevice::GraphDevice(MixGraph& graph, const QAudioFormat& format, QObject* parent)
    : QIODevice(parent),
      graph_(graph),
      sampleFormat_(format.sampleFormat()),
      channels_(format.channelCount()) {}

qint64 GraphDevice::bytesAvailable() const { return kAlwaysAvailableBytes + QIODevice::bytesAvailable(); }

qint64 GraphDevice::readData(char* data, qint64 maxSize) {
  const auto bytesPerSample = static_cast<qint64>(sampleFormat_ == QAudioFormat::Float ? sizeof(float) : 2);
  const qint64 frameBytes = bytesPerSample * channels_;
  // Only whole frames are served: 1026 bytes of 16-bit stereo hold 256 frames, so 1024 is
  // returned.
  const auto frames = static_cast<std::size_t>(maxSize / frameBytes);
  if (frames == 0) return 0;
  const std::int64_t wall = steadyNanos();
  // The graph writes interleaved stereo floats, and writing them through a misaligned pointer
  // would be undefined.
  const bool inPlace = sampleFormat_ == QAudioFormat::Float && channels_ == 2 &&
                       reinterpret_cast<std::uintptr_t>(data) % alignof(float) == 0;
  if (inPlace) {
    // One render for the whole pull keeps the audio clock's extrapolation exact.
    graph_.render(std::span<float>(reinterpret_cast<float*>(data), 2 * frames), wall);
  } else {
    for (std::size_t done = 0; done < frames;) {
      // A pull of 20000 frames becomes chunks of 8192, 8192 and 3616.
      const std::size_t chunk = std::min(kScratchFrames, frames - done);
      renderInto(data + static_cast<qint64>(done) * frameBytes, chunk, wall);
      done += chunk;
    }
  }
  return static_cast<qint64>(frames) * frameBytes;
}

void GraphDevice::renderInto(char* out, std::size_t frames, std::int64_t wallNanos) {
  graph_.render(std::span<float>(scratch_.data(), 2 * frames), wallNanos);
  for (std::size_t frame = 0; frame < frames; ++frame) {
    const float left = scratch_[2 * frame];
    const float right = scratch_[2 * frame + 1];
    for (int channel = 0; channel < channels_; ++channel) {
      const float sample = channels_ == 1 ? (left + right) / 2 : (channel == 0 ? left : right);
      const std::size_t at = frame * static_cast<std::size_t>(channels_) + static_cast<std::size_t>(channel);
      if (sampleFormat_ == QAudioFormat::Float) {
        std::memcpy(out + at * sizeof(float), &sample, sizeof(float));
      } else {
        const std::int16_t value = toInt16(sample);
        std::memcpy(out + at * sizeof(value), &value, sizeof(value));
      }
    }
  }
}

}  // namespace molvar::audio
