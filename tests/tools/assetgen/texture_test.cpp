// The material textures: the exact set of maps, at their sizes, decodable, tiling without a seam,
// with valid normals and data in the channels the renderer reads.
#include <gtest/gtest.h>
#include <webp/decode.h>

#include <cmath>
#include <filesystem>
#include <set>

#include "textures.h"
#include "tools/assetgen/asset_reader.h"

namespace molvar {
namespace {

// Pixels lie row by row, three bytes each, with no padding between rows. In an image 256 wide, the
// green of x 2, y 1 is at (256 + 2) * 3 + 1 = 775. Nothing checks the coordinates, so callers stay
// within width and height.
struct Decoded {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;
  int at(int x, int y, int c) const { return rgb[(static_cast<std::size_t>(y) * width + x) * 3 + c]; }
};

std::optional<Decoded> decodeMap(const std::string& path) {
  const auto bytes = testing::readAsset(path);
  if (!bytes) return std::nullopt;
  Decoded image;
  // The decoder allocates the pixels and fills in the size. They are copied into the vector before
  // WebPFree gives them back; a null result means there is nothing to free.
  std::uint8_t* pixels = WebPDecodeRGB(bytes->data(), bytes->size(), &image.width, &image.height);
  if (pixels == nullptr) return std::nullopt;
  image.rgb.assign(pixels, pixels + static_cast<std::size_t>(image.width) * image.height * 3);
  WebPFree(pixels);
  return image;
}

// Mean absolute step between neighbouring columns (or rows), across the wrap and inside the image.
struct Steps {
  double acrossWrap = 0, inside = 0;
};

// Both results are means per pair of texels, so they compare directly whatever the image size:
// each row has one pair across the wrap and width − 1 pairs inside, for each of three channels.
// The width must be at least two.
Steps columnSteps(const Decoded& image) {
  Steps steps;
  double inside = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int c = 0; c < 3; ++c) {
      steps.acrossWrap += std::abs(image.at(image.width - 1, y, c) - image.at(0, y, c));
      for (int x = 1; x < image.width; ++x) inside += std::abs(image.at(x, y, c) - image.at(x - 1, y, c));
    }
  }
  steps.acrossWrap /= image.height * 3.0;
  steps.inside = inside / (image.height * 3.0 * (image.width - 1));
  return steps;
}

// Turns rows into columns so that columnSteps can measure the top and bottom edges too. The texel
// at (x, y) moves to column y of row x, and the width of the result is the old height.
Decoded transposed(const Decoded& image) {
  Decoded out{image.height, image.width, std::vector<std::uint8_t>(image.rgb.size())};
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      for (int c = 0; c < 3; ++c)
        out.rgb[(static_cast<std::size_t>(x) * out.width + y) * 3 + c] = image.at(x, y, c);
    }
  }
  return out;
}

// A seam is a jump at the wrap that stands out from the image's own texel-to-texel variation.
constexpr double kSeamFactor = 1.6;
// In 8-bit steps: the lossy coder's own error at an image edge, which matters only on flat maps.
constexpr double kSeamAllowance = 3.0;

// Each direction has to pass on its own. With a mean inside step of 2, the wrap may step by 1.6 *
// 2 + 3 = 6.2. The report is filled in whether or not the image passes, so a failing test can
// print the four figures.
bool tilesSeamlessly(const Decoded& image, std::string& report) {
  const Steps across = columnSteps(image), down = columnSteps(transposed(image));
  report = "left/right " + std::to_string(across.acrossWrap) + " vs " + std::to_string(across.inside) +
           ", top/bottom " + std::to_string(down.acrossWrap) + " vs " + std::to_string(down.inside);
  return across.acrossWrap <= kSeamFactor * across.inside + kSeamAllowance &&
         down.acrossWrap <= kSeamFactor * down.inside + kSeamAllowance;
}

std::string mapPath(const assetgen::TextureSet& set, const std::string& map) {
  return "materials/" + set.material + "/" + map + ".webp";
}

TEST(Textures, EveryMaterialFolderHoldsExactlyItsMaps) {
  for (const auto& set : assetgen::textureTable()) {
    SCOPED_TRACE(set.material);
    std::set<std::string> present;
    for (const auto& entry :
         std::filesystem::directory_iterator(testing::assetPath("materials/" + set.material))) {
      present.insert(entry.path().filename().string());
    }
    std::set<std::string> expected;
    for (const auto& map : set.maps) expected.insert(map + ".webp");
    // Comparing whole sets catches a stray file as well as a missing one, and the order in which
    // the folder is listed does not matter. A folder that is not there makes the iterator throw,
    // which fails the test.
    EXPECT_EQ(present, expected);
  }
  EXPECT_FALSE(std::filesystem::exists(testing::assetPath("materials/glass")));
  EXPECT_EQ(assetgen::textureTable().size(), 6u);
}

TEST(Textures, EveryMapDecodesAtItsListedSize) {
  // Counted because the loops follow the table: if a map dropped out of it they would still pass,
  // and only the total would show it.
  std::size_t maps = 0;
  for (const auto& set : assetgen::textureTable()) {
    for (const auto& map : set.maps) {
      SCOPED_TRACE(mapPath(set, map));
      const auto image = decodeMap(mapPath(set, map));
      ASSERT_TRUE(image.has_value());
      EXPECT_EQ(image->width, set.width);
      EXPECT_EQ(image->height, set.height);
      ++maps;
    }
  }
  EXPECT_EQ(maps, 21u);
}

TEST(Textures, OppositeEdgesOfEveryMapMeetWithoutASeam) {
  for (const auto& set : assetgen::textureTable()) {
    for (const auto& map : set.maps) {
      SCOPED_TRACE(mapPath(set, map));
      const auto image = decodeMap(mapPath(set, map));
      ASSERT_TRUE(image.has_value());
      std::string report;
      EXPECT_TRUE(tilesSeamlessly(*image, report)) << report;
    }
  }
}

TEST(Textures, TheSeamCheckCatchesAnImageThatDoesNotTile) {
  // A ramp across the image: smooth inside, one big jump where its right edge meets its left.
  Decoded ramp{256, 64, std::vector<std::uint8_t>(256 * 64 * 3)};
  for (int y = 0; y < ramp.height; ++y) {
    for (int x = 0; x < ramp.width; ++x) {
      for (int c = 0; c < 3; ++c)
        ramp.rgb[(static_cast<std::size_t>(y) * 256 + x) * 3 + c] = static_cast<std::uint8_t>(x);
    }
  }
  std::string report;
  // Inside, each step is 1, so the limit is 1.6 + 3 = 4.6, while the wrap jumps from 255 to 0. The
  // rows are all alike, so only the left/right check can refuse this image.
  EXPECT_FALSE(tilesSeamlessly(ramp, report)) << report;
  // Turned on its side, the same ramp has its jump between bottom and top, which proves the other
  // half of the check.
  EXPECT_FALSE(tilesSeamlessly(transposed(ramp), report)) << report;
}

TEST(Textures, NormalMapsHoldUnitVectorsPointingOutOfTheSurface) {
  for (const auto& set : assetgen::textureTable()) {
    SCOPED_TRACE(set.material);
    const auto image = decodeMap(mapPath(set, "normal"));
    ASSERT_TRUE(image.has_value());
    double lengthError = 0, meanX = 0, meanY = 0;
    int facingAway = 0;
    const int count = image->width * image->height;
    for (int y = 0; y < image->height; ++y) {
      for (int x = 0; x < image->width; ++x) {
        // A byte from 0 to 255 maps onto −1 to 1. No byte gives exactly zero: 128 becomes about
        // 0.004, one reason why lengths and means are tested with a tolerance.
        const double nx = image->at(x, y, 0) / 127.5 - 1, ny = image->at(x, y, 1) / 127.5 - 1,
                     nz = image->at(x, y, 2) / 127.5 - 1;
        lengthError += std::fabs(std::sqrt(nx * nx + ny * ny + nz * nz) - 1);
        meanX += nx;
        meanY += ny;
        // A blue byte of 153 or less counts, since 153 / 127.5 − 1 is 0.2. Unlike the averages,
        // this allows no exception: one such texel fails the map.
        facingAway += nz <= 0.2 ? 1 : 0;
      }
    }
    // The error is summed as an absolute value, so vectors that are too long cannot cancel out
    // those that are too short.
    EXPECT_LT(lengthError / count, 0.03);
    // A relief that tiles has no overall slope.
    EXPECT_NEAR(meanX / count, 0, 0.02);
    EXPECT_NEAR(meanY / count, 0, 0.02);
    EXPECT_EQ(facingAway, 0);
  }
}

TEST(Textures, DataMapsCarryTheirValuesInTheChannelTheRendererReads) {
  struct Case {
    const char* map;
    int channel;  // rough: green, metal: blue, ao: red
    double minMean, maxMean;
  };
  // The bounds are for the mean on a scale from 0 to 1; a rough map has to average at least 0.35,
  // about 89 of 255.
  const Case cases[] = {{"rough", 1, 0.35, 1.0}, {"metal", 2, 0.6, 1.0}, {"ao", 0, 0.5, 0.99}};
  for (const auto& set : assetgen::textureTable()) {
    for (const Case& c : cases) {
      // Not every material needs all three maps; the ones its table entry does not list are passed
      // over.
      if (std::find(set.maps.begin(), set.maps.end(), c.map) == set.maps.end()) continue;
      SCOPED_TRACE(mapPath(set, c.map));
      const auto image = decodeMap(mapPath(set, c.map));
      ASSERT_TRUE(image.has_value());
      double sum = 0;
      // The extremes start at the wrong ends so that the first texel replaces both.
      int lowest = 255, highest = 0;
      for (int y = 0; y < image->height; ++y) {
        for (int x = 0; x < image->width; ++x) {
          const int v = image->at(x, y, c.channel);
          sum += v;
          lowest = std::min(lowest, v);
          highest = std::max(highest, v);
        }
      }
      const double mean = sum / (255.0 * image->width * image->height);
      EXPECT_GE(mean, c.minMean);
      EXPECT_LE(mean, c.maxMean);
      // A map of one flat value could still have a good mean, so the values must also spread over
      // at least 9 steps of 255.
      EXPECT_GT(highest - lowest, 8) << "the map carries no variation";
    }
  }
}

TEST(Textures, ColourMapsStayLightEnoughForTheTintToMultiply) {
  for (const auto& set : assetgen::textureTable()) {
    SCOPED_TRACE(set.material);
    const auto image = decodeMap(mapPath(set, "color"));
    ASSERT_TRUE(image.has_value());
    double sum = 0;
    for (const auto v : image->rgb) sum += v;
    // The vector's size already counts all three channels, so no factor of 3 is needed. A mean of
    // 0.55 is about 140 of 255; a tint that multiplies by at most one can only darken what is
    // there.
    const double mean = sum / (255.0 * image->rgb.size());
    EXPECT_GT(mean, 0.55);
    EXPECT_LT(mean, 0.97);
  }
}

}  // namespace
}  // namespace molvar
