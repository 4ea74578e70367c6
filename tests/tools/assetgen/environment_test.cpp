// The studio environment map: a valid run-length-encoded Radiance file with the dynamic range that
// image-based lighting needs.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "environment.h"
#include "tools/assetgen/asset_reader.h"

namespace molvar {
namespace {

// The texels lie row by row from the first scanline, three floats each. When the flag is false,
// decoding stopped at the first scanline without the run-length marker and the rows from there on
// are still zero.
struct Decoded {
  int width = 0, height = 0;
  std::vector<float> rgb;
  bool runLengthEncoded = true;
};

// The half step lands in the middle of the range a mantissa stands for: mantissa 128 with exponent
// 129 gives 128.5 / 256 * 2, about 1.004. Only exponent 0 gives zero.
float fromRgbe(std::uint8_t mantissa, std::uint8_t exponent) {
  return exponent == 0 ? 0.0f : std::ldexp((mantissa + 0.5f) / 256.0f, exponent - 128);
}

// Reads the header and every new-style run-length scanline; nothing on any malformation.
std::optional<Decoded> decodeRadiance(const assetgen::Bytes& b) {
  std::size_t at = 0;
  auto line = [&] {
    std::string text;
    while (at < b.size() && b[at] != '\n') text += static_cast<char>(b[at++]);
    // Steps over the newline. At the end of the data this moves past the size, which the bounds
    // checks below still catch.
    ++at;
    return text;
  };
  if (line() != "#?RADIANCE") return std::nullopt;
  bool rgbe = false;
  // An empty line closes the header. Data that runs out also reads as an empty line, so the loop
  // ends on a truncated file too.
  for (std::string text = line(); !text.empty(); text = line())
    rgbe = rgbe || text == "FORMAT=32-bit_rle_rgbe";
  if (!rgbe) return std::nullopt;
  Decoded image;
  if (std::sscanf(line().c_str(), "-Y %d +X %d", &image.height, &image.width) != 2) return std::nullopt;
  image.rgb.resize(static_cast<std::size_t>(image.width) * image.height * 3);
  std::vector<std::uint8_t> channels(static_cast<std::size_t>(image.width) * 4);
  for (int y = 0; y < image.height; ++y) {
    // A scanline opens with 2, 2 and the width, high byte first: 1024 is stored as 4, 0.
    if (at + 4 > b.size() || b[at] != 2 || b[at + 1] != 2 || ((b[at + 2] << 8) | b[at + 3]) != image.width) {
      image.runLengthEncoded = false;
      return image;
    }
    at += 4;
    // The row holds all its red bytes, then green, blue and exponent, each packed separately, so a
    // run may not cross from one channel into the next.
    for (int c = 0; c < 4; ++c) {
      for (int x = 0; x < image.width;) {
        if (at >= b.size()) return std::nullopt;
        const int count = b[at++];
        // Above 128 the count means copies of one byte: 131 then 7 gives three sevens. Otherwise
        // that many literal bytes follow; a count of 0 is refused because x would never advance.
        if (count > 128) {
          const int run = count - 128;
          if (at >= b.size() || x + run > image.width) return std::nullopt;
          for (int i = 0; i < run; ++i) channels[static_cast<std::size_t>(c * image.width + x++)] = b[at];
          ++at;
        } else {
          if (count == 0 || at + count > b.size() || x + count > image.width) return std::nullopt;
          for (int i = 0; i < count; ++i) channels[static_cast<std::size_t>(c * image.width + x++)] = b[at++];
        }
      }
    }
    for (int x = 0; x < image.width; ++x) {
      const std::uint8_t e = channels[static_cast<std::size_t>(3 * image.width + x)];
      for (int c = 0; c < 3; ++c) {
        image.rgb[(static_cast<std::size_t>(y) * image.width + x) * 3 + c] =
            fromRgbe(channels[static_cast<std::size_t>(c * image.width + x)], e);
      }
    }
  }
  if (at != b.size()) return std::nullopt;
  return image;
}

class StudioMap : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so the tests can dereference the
  // decoded image without checking it.
  void SetUp() override {
    const auto bytes = testing::readAsset("environments/studio.hdr");
    ASSERT_TRUE(bytes.has_value());
    decoded = decodeRadiance(*bytes);
    ASSERT_TRUE(decoded.has_value());
  }
  float luminance(int x, int y) const {
    const float* t = &decoded->rgb[(static_cast<std::size_t>(y) * decoded->width + x) * 3];
    return 0.2126f * t[0] + 0.7152f * t[1] + 0.0722f * t[2];
  }
  std::optional<Decoded> decoded;
};

TEST_F(StudioMap, IsARunLengthEncodedRadianceImageOf1024By512) {
  EXPECT_TRUE(decoded->runLengthEncoded);
  EXPECT_EQ(decoded->width, 1024);
  EXPECT_EQ(decoded->height, 512);
}

TEST_F(StudioMap, ItsBrightestTexelsAreHundredsOfTimesItsDarkest) {
  float darkest = 1e30f, brightest = 0;
  for (int y = 0; y < decoded->height; ++y) {
    for (int x = 0; x < decoded->width; ++x) {
      const float l = luminance(x, y);
      ASSERT_TRUE(std::isfinite(l));
      // Besides catching black texels, this keeps the later division by the darkest value from
      // dividing by zero.
      ASSERT_GT(l, 0.0f) << "a black texel at " << x << ", " << y;
      darkest = std::min(darkest, l);
      brightest = std::max(brightest, l);
    }
  }
  EXPECT_GE(brightest / darkest, 100.0f);
}

// The decoder accepts only "-Y" images, whose first row is the top, so rows 0 to 255 of 512 are
// the upper half.
TEST_F(StudioMap, TheLightComesFromAboveTheHorizon) {
  double upper = 0, lower = 0;
  for (int y = 0; y < decoded->height; ++y) {
    for (int x = 0; x < decoded->width; ++x) (y < decoded->height / 2 ? upper : lower) += luminance(x, y);
  }
  EXPECT_GT(upper, 3 * lower);
}

// Only the red of every third texel varies. A row of 300 is longer than the 127 bytes one run can
// cover, so even a flat channel has to be split.
TEST(StudioMapEncoder, RunsAndLiteralsDecodeBackToTheSameTexels) {
  // Flat stretches become runs, noisy ones literals; both must read back exactly.
  assetgen::RadianceImage image{300, 2, std::vector<float>(300 * 2 * 3, 0.25f)};
  for (int i = 0; i < 300; i += 3)
    image.rgb[static_cast<std::size_t>(i) * 3] = 0.1f + 0.01f * static_cast<float>(i % 17);
  const auto decoded = decodeRadiance(assetgen::encodeRadiance(image));
  ASSERT_TRUE(decoded.has_value());
  ASSERT_EQ(decoded->rgb.size(), image.rgb.size());
  // A shared exponent with 8-bit mantissas loses precision, so the tolerance is relative: 0.25 may
  // read back about 0.004 off.
  for (std::size_t i = 0; i < image.rgb.size(); ++i)
    EXPECT_NEAR(decoded->rgb[i], image.rgb[i], image.rgb[i] / 64);
}

}  // namespace
}  // namespace molvar
