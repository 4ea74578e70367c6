/*
 * Converts between WAV bytes in memory and float samples. Decoding walks the chunk list, checks
 * the format chunk and, at the first data chunk, mixes the 16-bit samples down to one channel in a
 * Buffer. The format must come before the data, since it gives the frame size. Rejected input
 * yields a reason text instead of a buffer. Encoding writes a fixed 44-byte header and then the
 * samples, keeping the channels interleaved.
 */
#include "audio/core/wav.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace molvar::audio {
namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
constexpr std::uint16_t kBitsPerSample = 16;
constexpr std::size_t kRiffHeaderBytes = 12;
constexpr std::size_t kChunkHeaderBytes = 8;
constexpr std::size_t kFmtMinBytes = 16;
// WAVE_FORMAT_EXTENSIBLE keeps the real format tag as the first two bytes of its sub-format GUID.
constexpr std::size_t kFmtExtensibleBytes = 40;
constexpr std::size_t kSubFormatOffset = 24;
constexpr int kMaxSampleRate = 384000;
// A power of two, so scaling is exact: -32768 becomes -1.0 and 32767 becomes just under 1.
constexpr float kInt16Scale = 1.0f / 32768.0f;

// Little-endian reads at byte offsets. The accessors do not check bounds; decodeWav compares the
// header and chunk sizes with size() before anything is read.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::uint16_t u16(std::size_t at) const {
    return static_cast<std::uint16_t>(bytes_[at] | (bytes_[at + 1] << 8));
  }
  std::uint32_t u32(std::size_t at) const {
    // The cast comes before the shift because a 16-bit value promotes to signed int, which a high
    // half of 0x8000 or more would overflow.
    return u16(at) | (static_cast<std::uint32_t>(u16(at + 2)) << 16);
  }
  bool tagAt(std::size_t at, std::string_view tag) const {
    return std::equal(tag.begin(), tag.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(at),
                      [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
  }
  std::size_t size() const { return bytes_.size(); }

 private:
  std::span<const std::uint8_t> bytes_;
};

// Filled by readFormat, after which frameBytes is 2 or 4, so dividing by it never meets zero.
struct Format {
  int channels = 0;
  int sampleRate = 0;
  std::size_t frameBytes = 0;
};

DecodeResult failure(std::string reason) { return DecodeResult{std::nullopt, std::move(reason)}; }

// Returns the reason for a rejection, or nothing on success; `format` is written only on success.
// The caller has already checked that `size` bytes exist at `at`.
std::optional<std::string> readFormat(const Reader& in, std::size_t at, std::size_t size, Format& format) {
  if (size < kFmtMinBytes) return "fmt chunk too short";
  std::uint16_t tag = in.u16(at);
  if (tag == kFormatExtensible) {
    if (size < kFmtExtensibleBytes) return "extensible fmt chunk too short";
    tag = in.u16(at + kSubFormatOffset);
  }
  if (tag != kFormatPcm) return "not PCM (format " + std::to_string(tag) + ")";
  const int channels = in.u16(at + 2);
  const std::uint32_t rate = in.u32(at + 4);
  const std::uint16_t blockAlign = in.u16(at + 12);
  const std::uint16_t bits = in.u16(at + 14);
  if (bits != kBitsPerSample) return "not 16-bit (" + std::to_string(bits) + " bits)";
  if (channels < 1 || channels > 2) return "unsupported channel count " + std::to_string(channels);
  if (rate == 0 || rate > kMaxSampleRate) return "unsupported sample rate " + std::to_string(rate);
  // readSamples steps by this value and reads two bytes per channel, so padded frames are refused:
  // stereo must give exactly 4.
  if (blockAlign != channels * 2) return "block alignment does not match the channels";
  format = Format{channels, static_cast<int>(rate), blockAlign};
  return std::nullopt;
}

// Averages the channels of each frame: 16384 and -16384 scale to 0.5 and -0.5 and give 0. An empty
// data chunk gives a buffer without samples, which MixGraph::start declines to play.
Buffer readSamples(const Reader& in, std::size_t at, std::size_t size, const Format& format) {
  Buffer buffer;
  buffer.sampleRate = format.sampleRate;
  const std::size_t frames = size / format.frameBytes;
  buffer.samples.resize(frames);
  for (std::size_t frame = 0; frame < frames; ++frame) {
    float sum = 0;
    for (int channel = 0; channel < format.channels; ++channel) {
      const auto raw = static_cast<std::int16_t>(in.u16(at + frame * format.frameBytes + 2 * channel));
      sum += static_cast<float>(raw) * kInt16Scale;
    }
    buffer.samples[frame] = sum / static_cast<float>(format.channels);
  }
  return buffer;
}

void putU16(std::vector<std::uint8_t>& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
  out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

void putU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  putU16(out, value & 0xFFFF);
  putU16(out, value >> 16);
}

void putTag(std::vector<std::uint8_t>& out, std::string_view tag) {
  for (const char c : tag) out.push_back(static_cast<std::uint8_t>(c));
}

}  // namespace

DecodeResult decodeWav(std::span<const std::uint8_t> bytes) {
  const Reader in(bytes);
  if (in.size() < kRiffHeaderBytes || !in.tagAt(0, "RIFF") || !in.tagAt(8, "WAVE")) {
    return failure("not a RIFF/WAVE file");
  }
  std::optional<Format> format;
  std::size_t at = kRiffHeaderBytes;
  // Fewer than 8 trailing bytes cannot hold a chunk header and end the walk without an error of
  // their own.
  while (at + kChunkHeaderBytes <= in.size()) {
    const std::size_t size = in.u32(at + 4);
    const std::size_t body = at + kChunkHeaderBytes;
    // The loop condition keeps `body` within the input, so this cannot wrap. Sizes are compared
    // with it before being added to an offset.
    const std::size_t available = in.size() - body;
    if (in.tagAt(at, "fmt ")) {
      if (size > available) return failure("fmt chunk runs past the end of the file");
      Format read;
      if (auto reason = readFormat(in, body, size, read)) return failure(*reason);
      format = read;
    } else if (in.tagAt(at, "data")) {
      if (!format) return failure("data chunk before the fmt chunk");
      if (size > available) return failure("truncated: data chunk runs past the end of the file");
      if (size % format->frameBytes != 0) return failure("data chunk ends inside a sample frame");
      return DecodeResult{readSamples(in, body, size, *format), {}};
    }
    if (size > available) return failure("chunk runs past the end of the file");
    // Chunks are word aligned: an odd-sized chunk is followed by one pad byte.
    at = body + size + (size & 1);
  }
  return failure(format ? "no data chunk" : "no fmt chunk");
}

std::vector<std::uint8_t> encodeWav(std::span<const float> interleaved, int channels, int sampleRate) {
  const auto dataBytes = static_cast<std::uint32_t>(interleaved.size() * 2);
  std::vector<std::uint8_t> out;
  out.reserve(44 + dataBytes);
  putTag(out, "RIFF");
  // The RIFF size leaves out its own tag and size field: 44 - 8 = 36 header bytes plus the data.
  putU32(out, 36 + dataBytes);
  putTag(out, "WAVE");
  putTag(out, "fmt ");
  putU32(out, kFmtMinBytes);
  putU16(out, kFormatPcm);
  putU16(out, static_cast<std::uint32_t>(channels));
  putU32(out, static_cast<std::uint32_t>(sampleRate));
  putU32(out, static_cast<std::uint32_t>(sampleRate * channels * 2));
  putU16(out, static_cast<std::uint32_t>(channels * 2));
  putU16(out, kBitsPerSample);
  putTag(out, "data");
  putU32(out, dataBytes);
  for (const float sample : interleaved) {
    const float clamped = std::clamp(sample, -1.0f, 1.0f);
    // Clamping first keeps the result within ±32767, so the narrowing cast cannot wrap. 0.5 gives
    // 16383.5, rounded to 16384.
    const auto value = static_cast<std::int16_t>(std::lround(clamped * 32767.0f));
    putU16(out, static_cast<std::uint16_t>(value));
  }
  return out;
}

}  // namespace molvar::audio
