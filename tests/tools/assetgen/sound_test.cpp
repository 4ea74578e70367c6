// The sound files: format, lengths, levels, and loops that run from their end into their start.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "sounds.h"
#include "tools/assetgen/asset_reader.h"

namespace molvar {
namespace {

struct Wav {
  int format = 0, channels = 0, rate = 0, bits = 0;
  std::vector<int> samples;
};

// Builds the value from its highest byte down, so the lowest address ends up lowest: the bytes C0
// 5D 00 00 give 0x5DC0, which is 24000. The index is not checked here, so callers must first know
// that the bytes lie inside the buffer.
std::uint32_t little(const assetgen::Bytes& b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + i];
  return v;
}

// Reads the chunks of a RIFF WAVE file; nothing when it is not one.
std::optional<Wav> parseWav(const assetgen::Bytes& b) {
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
    return std::nullopt;
  }
  Wav wav;
  bool haveData = false;
  // A chunk starts with a four-byte name and a four-byte size, so fewer than eight bytes left over
  // end the walk without an error.
  for (std::size_t at = 12; at + 8 <= b.size();) {
    const std::uint32_t size = little(b, at + 4, 4);
    // The size comes from the file itself, so it is held against the real length before anything
    // in the chunk is read.
    if (at + 8 + size > b.size()) return std::nullopt;
    // The bit depth ends 16 bytes into the payload, hence the minimum. A shorter chunk is stepped
    // over and leaves the fields at zero, which the format test then reports.
    if (std::memcmp(b.data() + at, "fmt ", 4) == 0 && size >= 16) {
      wav.format = static_cast<int>(little(b, at + 8, 2));
      wav.channels = static_cast<int>(little(b, at + 10, 2));
      wav.rate = static_cast<int>(little(b, at + 12, 4));
      wav.bits = static_cast<int>(little(b, at + 22, 2));
    } else if (std::memcmp(b.data() + at, "data", 4) == 0) {
      for (std::size_t i = 0; i + 1 < size; i += 2) {
        // The cast to 16 bits brings the sign back: the bytes FF FF read as 65535 and become −1.
        wav.samples.push_back(static_cast<std::int16_t>(little(b, at + 8 + i, 2)));
      }
      haveData = true;
    }
    // RIFF pads a chunk of odd size with one byte that its size does not count, so a size of 5
    // moves on by 14.
    at += 8 + size + (size & 1u);
  }
  if (!haveData) return std::nullopt;
  return wav;
}

class SoundFiles : public ::testing::Test {
 protected:
  // A file that cannot be read and one that does not parse both come back as nothing, so one check
  // in each test covers both.
  static std::optional<Wav> load(const std::string& name) {
    const auto bytes = testing::readAsset("audio/" + name + ".wav");
    if (!bytes) return std::nullopt;
    return parseWav(*bytes);
  }
};

constexpr int kSampleRate = 24000;
// About 29203.6, so 29203 is the highest sample value that passes.
const double kPeakLimit = 32767.0 * std::pow(10.0, -1.0 / 20.0);  // −1 dBFS

TEST_F(SoundFiles, TheTableListsTwentyEightSounds) { EXPECT_EQ(assetgen::soundTable().size(), 28u); }

TEST_F(SoundFiles, EverySoundIs16BitMonoAt24KHzOfItsListedLength) {
  for (const auto& sound : assetgen::soundTable()) {
    SCOPED_TRACE(sound.name);
    const auto wav = load(sound.name);
    ASSERT_TRUE(wav.has_value());
    EXPECT_EQ(wav->format, 1);
    EXPECT_EQ(wav->channels, 1);
    EXPECT_EQ(wav->rate, kSampleRate);
    EXPECT_EQ(wav->bits, 16);
    // With one channel each sample is one moment in time, so half a second must hold 12000 of
    // them.
    EXPECT_EQ(static_cast<long>(wav->samples.size()), std::lround(sound.seconds * kSampleRate));
  }
}

TEST_F(SoundFiles, PeaksStayBelowMinusOneDbfsWithoutClippingOrDcOffset) {
  for (const auto& sound : assetgen::soundTable()) {
    SCOPED_TRACE(sound.name);
    const auto wav = load(sound.name);
    ASSERT_TRUE(wav.has_value());
    int peak = 0;
    double sum = 0, power = 0;
    for (const int s : wav->samples) {
      peak = std::max(peak, std::abs(s));
      sum += s;
      power += static_cast<double>(s) * s;
    }
    EXPECT_LE(peak, kPeakLimit);
    const double mean = sum / static_cast<double>(wav->samples.size()) / 32768.0;
    EXPECT_LT(std::fabs(mean), 0.002) << "DC offset";
    // Power takes 10 times the logarithm, not 20. The limit of −40 dB is an RMS of 0.01 of full
    // scale, about 328 steps; pure silence gives minus infinity and fails.
    const double rmsDb =
        10 * std::log10(power / static_cast<double>(wav->samples.size()) / (32768.0 * 32768.0));
    EXPECT_GT(rmsDb, -40) << "too quiet to serve";
  }
}

TEST_F(SoundFiles, OneShotsStartAndEndAtSilence) {
  for (const auto& sound : assetgen::soundTable()) {
    if (sound.loop) continue;
    SCOPED_TRACE(sound.name);
    const auto wav = load(sound.name);
    ASSERT_TRUE(wav.has_value());
    EXPECT_LE(std::abs(wav->samples.front()), 64);
    EXPECT_LE(std::abs(wav->samples.back()), 64);
  }
}

TEST_F(SoundFiles, LoopsRunFromTheirEndIntoTheirStartWithoutAClick) {
  for (const auto& sound : assetgen::soundTable()) {
    if (!sound.loop) continue;
    SCOPED_TRACE(sound.name);
    const auto wav = load(sound.name);
    ASSERT_TRUE(wav.has_value());
    const auto& s = wav->samples;
    double meanStep = 0;
    for (std::size_t i = 1; i < s.size(); ++i) meanStep += std::abs(s[i] - s[i - 1]);
    // There is one step fewer than there are samples. With a mean step of 50 the join may jump by
    // 208; the fixed 8 leaves room for loops that hardly move.
    meanStep /= static_cast<double>(s.size() - 1);
    // The join compared with the loop's own sample-to-sample motion, and its level on both sides.
    EXPECT_LE(std::abs(s.front() - s.back()), 4 * meanStep + 8);
    double headPower = 0, tailPower = 0;
    // A quarter of a second, 6000 samples, is measured inwards from each end, so a loop must be at
    // least that long.
    const std::size_t window = kSampleRate / 4;
    for (std::size_t i = 0; i < window; ++i) {
      headPower += static_cast<double>(s[i]) * s[i];
      tailPower += static_cast<double>(s[s.size() - 1 - i]) * s[s.size() - 1 - i];
    }
    // Within 3 dB means that neither end has more than about twice the power of the other.
    EXPECT_NEAR(10 * std::log10(headPower / tailPower), 0, 3) << "the level jumps at the join";
  }
}

TEST_F(SoundFiles, TheThreeVariantsOfAMaterialDiffer) {
  for (const char* material : {"concrete", "brick", "wood", "metal", "glass", "stone", "ceramic"}) {
    SCOPED_TRACE(material);
    const auto a = load(std::string(material) + "-0"), b = load(std::string(material) + "-1"),
               c = load(std::string(material) + "-2");
    ASSERT_TRUE(a && b && c);
    // Being different does not carry over from pair to pair, so all three pairs are compared.
    EXPECT_NE(a->samples, b->samples);
    EXPECT_NE(b->samples, c->samples);
    EXPECT_NE(a->samples, c->samples);
  }
}

}  // namespace
}  // namespace molvar
