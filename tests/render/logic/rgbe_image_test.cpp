/*
 * Tests the Radiance HDR reader and writer against each other and the reader against handmade
 * bytes. writeRgbe turns an HdrImage into a file's bytes, and readRgbe gives back either an image
 * or a reason for refusing. The round trip covers both scanline encodings, and the damaged inputs
 * check that failure is reported, not decoded.
 */
#include "render/logic/rgbe_image.h"

#include <gtest/gtest.h>

#include <string>

namespace molvar {
namespace {

HdrImage gradient(int width, int height) {
  HdrImage image{width, height, {}};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Long runs of equal pixels on the left exercise the run encoding, the ramp the literal one.
      const float v = x < width / 2 ? 2.5f : 0.01f * static_cast<float>(x + y);
      // Three floats per pixel, row after row. The comparison counts as 1 or 0, so blue is 40 in
      // the first row and 0 below, which forces very different shared exponents.
      image.pixels.insert(image.pixels.end(), {v, v * 0.5f, 40.0f * (y == 0)});
    }
  }
  return image;
}

// The span borrows the string's memory, so the string must outlive it; callers pass a named
// variable.
std::span<const std::uint8_t> bytesOf(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(Rgbe, RoundTripsRunLengthAndFlatScanlines) {
  // Width 4 is too narrow for run-length scanlines and is stored flat. At 300 the left half holds
  // 150 equal pixels, more than one run can count, so it has to be split.
  for (const int width : {4, 64, 300}) {
    SCOPED_TRACE(width);
    const HdrImage image = gradient(width, 5);
    const auto result = readRgbe(writeRgbe(image));
    ASSERT_TRUE(result.image) << result.reason;
    ASSERT_EQ(result.image->width, width);
    ASSERT_EQ(result.image->height, 5);
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
      // Shared-exponent encoding keeps about 1% of the brightest channel.
      const float peak = std::max(1e-3f, image.pixels[i - i % 3] + image.pixels[i - i % 3 + 2]);
      ASSERT_NEAR(result.image->pixels[i], image.pixels[i], 0.01f * peak) << i;
    }
  }
}

TEST(Rgbe, RefusesDamagedFiles) {
  const auto good = writeRgbe(gradient(64, 4));
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", {}});
  cases.push_back({"truncated", {good.begin(), good.end() - 20}});
  const std::string noFormat = "#?RADIANCE\n\n-Y 1 +X 1\n\x80\x80\x80\x80";
  cases.push_back({"no format", {noFormat.begin(), noFormat.end()}});
  const std::string flipped = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n+Y 1 +X 1\n\x80\x80\x80\x80";
  cases.push_back({"other orientation", {flipped.begin(), flipped.end()}});
  // The header alone must be enough to refuse, before memory for 10 billion pixels is requested.
  const std::string huge = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 100000 +X 100000\n";
  cases.push_back({"absurd size", {huge.begin(), huge.end()}});
  auto badRun = good;
  badRun[good.size() / 2] = 0;  // a zero-length literal inside the run data
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto result = readRgbe(c.bytes);
    EXPECT_FALSE(result.image);
    EXPECT_FALSE(result.reason.empty());
  }
  // Kept out of the table because only survival is asked of it: the reader may return an image or
  // a reason, but must not crash.
  EXPECT_NO_FATAL_FAILURE(readRgbe(badRun));
}

TEST(Rgbe, ReadsFlatPixelsWithExponent) {
  // The explicit lengths of 4 are needed because the pixels contain zero bytes, which would
  // otherwise end the strings early.
  const std::string text = std::string("#?RGBE\nFORMAT=32-bit_rle_rgbe\n\n-Y 1 +X 2\n") +
                           std::string("\x80\x40\x00\x81", 4) + std::string("\x00\x00\x00\x00", 4);
  const auto result = readRgbe(bytesOf(text));
  ASSERT_TRUE(result.image) << result.reason;
  // The exponent byte 0x81 is 129, which scales by 2^(129 - 136) = 1/128. So 0x80 gives 128 / 128
  // = 1 and 0x40 gives 0.5. An exponent of 0 means black.
  EXPECT_NEAR(result.image->pixels[0], 1.0f, 0.01f);
  EXPECT_NEAR(result.image->pixels[1], 0.5f, 0.01f);
  EXPECT_EQ(result.image->pixels[3], 0.0f);
}

}  // namespace
}  // namespace molvar
