// 16-bit PCM WAV files: decoding the embedded sounds into mono float buffers, and writing the mixer's
// stereo output back out (the offline renderer and the tools use that).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace molvar::audio {

// A decoded sound: mono samples in [-1, 1] at the file's own rate. Shared immutably between the
// interface thread (which owns it) and the audio thread (which only reads it).
struct Buffer {
  int sampleRate = 0;
  std::vector<float> samples;

  double duration() const { return sampleRate > 0 ? static_cast<double>(samples.size()) / sampleRate : 0; }
};

// Either a buffer or the reason the bytes are not a WAV file we can play.
struct DecodeResult {
  std::optional<Buffer> buffer;
  std::string reason;

  bool ok() const { return buffer.has_value(); }
};

// Reads a RIFF/WAVE file of 16-bit PCM with one or two channels (two are averaged to one). Every
// chunk is bounds-checked against the bytes given; a file whose sample data runs past its end is
// refused, never read beyond.
DecodeResult decodeWav(std::span<const std::uint8_t> bytes);

// A 16-bit PCM WAV file of `interleaved` samples (clamped to [-1, 1]) with `channels` channels.
std::vector<std::uint8_t> encodeWav(std::span<const float> interleaved, int channels, int sampleRate);

}  // namespace molvar::audio
