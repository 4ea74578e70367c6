/*
 * Checks WAV decoding against files built in memory. A builder with good defaults produces the
 * bytes, and each test changes only the fields it needs before handing the result to the decoder.
 * Good files are compared sample by sample or by count, while malformed ones must be refused with
 * a reason that names the fault. One test also feeds the encoder's output back through the
 * decoder.
 */
#include "audio/core/wav.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace molvar::audio {
namespace {

// A WAV file assembled chunk by chunk, so each test can break exactly one thing.
struct WavBuilder {
  std::uint16_t format = 1;
  std::uint16_t channels = 1;
  std::uint32_t rate = 24000;
  std::uint16_t bits = 16;
  std::vector<std::int16_t> samples{0, 16384, -16384, 32767, -32768, 1};
  std::vector<std::uint8_t> extraChunk;  // placed before the fmt chunk when not empty
  bool dataBeforeFmt = false;
  std::size_t cutBytes = 0;  // bytes removed from the end of the finished file
  // Added to the size the data chunk declares, while the samples written stay the same, so header
  // and contents can disagree.
  std::int64_t dataSizeDelta = 0;

  // WAV numbers are little-endian, so the low byte goes first whatever the host's byte order.
  static void u16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
  }
  static void u32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    u16(out, v & 0xFFFF);
    u16(out, v >> 16);
  }
  static void tag(std::vector<std::uint8_t>& out, const char* t) { out.insert(out.end(), t, t + 4); }

  std::vector<std::uint8_t> fmtChunk() const {
    std::vector<std::uint8_t> out;
    tag(out, "fmt ");
    // The size of the fields after this one, without the 8-byte chunk header. With the defaults
    // they hold a byte rate of 48000 and a frame size of 2.
    u32(out, 16);
    u16(out, format);
    u16(out, channels);
    u32(out, rate);
    u32(out, rate * channels * bits / 8);
    u16(out, channels * bits / 8);
    u16(out, bits);
    return out;
  }

  std::vector<std::uint8_t> dataChunk() const {
    std::vector<std::uint8_t> out;
    tag(out, "data");
    // Summed as signed 64-bit so that a negative delta works: six samples give 12 bytes, and a
    // delta of -1 declares 11. Samples are written as 16-bit whatever `bits` says, so changing
    // that field affects only the fmt chunk.
    u32(out, static_cast<std::uint32_t>(static_cast<std::int64_t>(samples.size() * 2) + dataSizeDelta));
    for (const auto s : samples) u16(out, static_cast<std::uint16_t>(s));
    return out;
  }

  std::vector<std::uint8_t> bytes() const {
    std::vector<std::uint8_t> body;
    tag(body, "WAVE");
    body.insert(body.end(), extraChunk.begin(), extraChunk.end());
    const auto fmt = fmtChunk();
    const auto data = dataChunk();
    if (dataBeforeFmt) {
      body.insert(body.end(), data.begin(), data.end());
      body.insert(body.end(), fmt.begin(), fmt.end());
    } else {
      body.insert(body.end(), fmt.begin(), fmt.end());
      body.insert(body.end(), data.begin(), data.end());
    }
    std::vector<std::uint8_t> out;
    tag(out, "RIFF");
    // Taken before the cut below, so a shortened file still declares its full length, as a partly
    // copied one would.
    u32(out, static_cast<std::uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    // The default file is 56 bytes long. Without the min, cutting 1000 would wrap the unsigned
    // size around; with it the file just becomes empty.
    out.resize(out.size() - std::min(cutBytes, out.size()));
    return out;
  }
};

TEST(DecodeWav, ReadsMonoSixteenBitSamplesAsUnitFloats) {
  const auto result = decodeWav(WavBuilder{}.bytes());
  ASSERT_TRUE(result.ok()) << result.reason;
  EXPECT_EQ(result.buffer->sampleRate, 24000);
  // Dividing by 32768 maps -32768 to exactly -1 and leaves 32767 just below 1. The divisor is a
  // power of two, so the floats are exact and can be compared for equality.
  const std::vector<float> expected{0.0f, 0.5f, -0.5f, 32767.0f / 32768.0f, -1.0f, 1.0f / 32768.0f};
  EXPECT_EQ(result.buffer->samples, expected);
}

TEST(DecodeWav, AveragesStereoToMono) {
  WavBuilder wav;
  wav.channels = 2;
  // Two interleaved frames: (16384 + 0) / 2 = 8192 gives 0.25, and the second pair averages to
  // -0.5.
  wav.samples = {16384, 0, -16384, -16384};
  const auto result = decodeWav(wav.bytes());
  ASSERT_TRUE(result.ok()) << result.reason;
  EXPECT_EQ(result.buffer->samples, (std::vector<float>{0.25f, -0.5f}));
}

TEST(DecodeWav, SkipsUnknownChunksIncludingTheirPadByte) {
  WavBuilder wav;
  // An odd-sized LIST chunk: its pad byte must be skipped to find "fmt ".
  wav.extraChunk = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
  const auto result = decodeWav(wav.bytes());
  ASSERT_TRUE(result.ok()) << result.reason;
  EXPECT_EQ(result.buffer->samples.size(), 6u);
}

TEST(DecodeWav, RoundTripsWhatItEncodes) {
  const std::vector<float> stereo{0.25f, -0.25f, 1.5f, -1.5f};
  const auto result = decodeWav(encodeWav(stereo, 2, 48000));
  ASSERT_TRUE(result.ok()) << result.reason;
  EXPECT_EQ(result.buffer->sampleRate, 48000);
  ASSERT_EQ(result.buffer->samples.size(), 2u);
  EXPECT_NEAR(result.buffer->samples[0], 0.0f, 1e-4);
  EXPECT_NEAR(result.buffer->samples[1], 0.0f, 1e-4);  // clamped to ±1 first, so the pair cancels
}

TEST(DecodeWav, RefusesMalformedFiles) {
  struct Case {
    const char* name;
    std::function<void(WavBuilder&)> breakIt;
    const char* reasonPart;
  };
  // Cut sizes count back from the end of the file. Cutting 3 leaves 9 of the 12 declared data
  // bytes, while 8 + 12 removes the data chunk's header and samples together, leaving a file that
  // ends cleanly after fmt.
  const std::vector<Case> cases{
      {"8-bit samples", [](WavBuilder& w) { w.bits = 8; }, "16-bit"},
      {"float samples", [](WavBuilder& w) { w.format = 3; }, "PCM"},
      {"three channels", [](WavBuilder& w) { w.channels = 3; }, "channel"},
      {"zero sample rate", [](WavBuilder& w) { w.rate = 0; }, "sample rate"},
      {"data before fmt", [](WavBuilder& w) { w.dataBeforeFmt = true; }, "before the fmt"},
      {"data cut short", [](WavBuilder& w) { w.cutBytes = 3; }, "truncated"},
      {"data size past the end", [](WavBuilder& w) { w.dataSizeDelta = 1000; }, "truncated"},
      {"data ends inside a frame",
       [](WavBuilder& w) {
         // Both changes are needed: 11 bytes are declared and 11 are present, so the size check
         // passes and only the odd length is left to refuse.
         w.dataSizeDelta = -1;
         w.cutBytes = 1;
       },
       "inside a sample"},
      {"header only", [](WavBuilder& w) { w.cutBytes = 1000; }, "RIFF"},
      {"no data chunk", [](WavBuilder& w) { w.cutBytes = 8 + 12; }, "no data"},
      {"chunk size past the end",
       [](WavBuilder& w) { w.extraChunk = {'J', 'U', 'N', 'K', 0xFF, 0xFF, 0, 0}; }, "past the end"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WavBuilder wav;
    c.breakIt(wav);
    const auto result = decodeWav(wav.bytes());
    EXPECT_FALSE(result.ok());
    // Matching part of the reason shows that the file was refused for the fault planted in it and
    // not for some other one.
    EXPECT_NE(result.reason.find(c.reasonPart), std::string::npos) << result.reason;
  }
}

TEST(DecodeWav, NeverReadsPastTheBytesItIsGiven) {
  // Every prefix of a good file either decodes or is refused; under AddressSanitizer a read past the
  // span would stop the test. The copy gives each prefix its own allocation of exactly that size.
  const auto full = WavBuilder{}.bytes();
  // Stops one short of the full size, since the whole file would decode. Even the longest prefix
  // has only 11 of its 12 declared data bytes, so each one must be refused.
  for (std::size_t size = 0; size < full.size(); ++size) {
    SCOPED_TRACE(size);
    const std::vector<std::uint8_t> prefix(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(size));
    EXPECT_FALSE(decodeWav(prefix).ok());
  }
}

}  // namespace
}  // namespace molvar::audio
