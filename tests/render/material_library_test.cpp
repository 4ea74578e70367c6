/*
 * Checks how the material library shares its work: the same material, style and variant give the
 * same pair, and a texture is read from the asset source once however many pairs show it. A
 * counting source stands between the library and the assets folder and records reads by path, so
 * the tests can prove both sharing and the absence of reads. Further tests cover a source without
 * images and the folder source's refusal of paths it must not serve.
 */
#include "render/material_library.h"

#include <gtest/gtest.h>

#include "gl_test_support.h"

namespace molvar {
namespace {

class MaterialLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override { MOLVAR_REQUIRE_GL(); }

  // The folder must be declared before the counting source, because members are initialised in
  // this order and the second is built from the first.
  DirectoryAssetSource folder{test::assetsFolder()};
  test::CountingAssets assets{folder};
};

TEST_F(MaterialLibraryTest, SharesPairsPerMaterialStyleAndVariant) {
  MaterialLibrary library(assets, 16);
  // The library was asked for 16, so the limit of 8 must come from the library or the driver.
  EXPECT_LE(library.anisotropy(), 8);
  const auto pair = library.get(Material::concrete, std::nullopt, 1);
  EXPECT_EQ(pair, library.get(Material::concrete, std::nullopt, 1));
  EXPECT_NE(pair, library.get(Material::concrete, std::nullopt, 2));
  EXPECT_NE(pair, library.get(Material::concrete, Style::light, 1));
  EXPECT_EQ(library.pairCount(), 3u);
}

TEST_F(MaterialLibraryTest, LoadsEachTextureOnceAndNothingForGlass) {
  MaterialLibrary library(assets, 8);
  library.get(Material::glass, Style::accent, 0);
  library.get(Material::glass, std::nullopt, -2);
  EXPECT_TRUE(assets.reads.empty());
  const GLuint first = library.map({Material::wood, TextureMap::color});
  EXPECT_EQ(first, library.map({Material::wood, TextureMap::color}));
  library.get(Material::wood, std::nullopt, 0);
  library.get(Material::wood, std::nullopt, 2);
  EXPECT_EQ(assets.reads.at("/assets/materials/wood/color.webp"), 1);
  // Wood pieces and their cuts together use three wood maps and nothing else.
  EXPECT_EQ(assets.reads.size(), 3u);
}

TEST_F(MaterialLibraryTest, SharesTheStoneMapsOfCutFaces) {
  MaterialLibrary library(assets, 8);
  const auto concrete = library.get(Material::concrete, Style::accent, 0);
  const auto stone = library.get(Material::stone, std::nullopt, 0);
  // Cut concrete shows stone inside, so the inner side of one pair and the outer side of the other
  // hold the same texture name.
  EXPECT_EQ(concrete->inner.textures[0], stone->outer.textures[0]);
  EXPECT_EQ(assets.reads.at("/assets/materials/stone/color.webp"), 1);
}

TEST_F(MaterialLibraryTest, AMissingImageLeavesTheMapEmpty) {
  NoAssets none;
  MaterialLibrary library(none, 8);
  const auto pair = library.get(Material::brick, std::nullopt, 0);
  // Zero is the GL name for no texture; a failed read still yields a usable pair.
  for (const GLuint texture : pair->outer.textures) EXPECT_EQ(texture, 0u);
  // The brick maps, and the stone maps that its cut faces show.
  EXPECT_EQ(library.requestedPaths().size(), 6u);
}

TEST(DirectoryAssetSource, ServesOnlyInsideItsFolder) {
  const DirectoryAssetSource assets(test::assetsFolder());
  // This path starts with the right prefix and then climbs out of the folder, so checking the
  // prefix alone would let it through.
  EXPECT_FALSE(assets.read("/assets/../CMakeLists.txt"));
  EXPECT_FALSE(assets.read("/other/materials/wood/color.webp"));
  EXPECT_FALSE(assets.read("/assets/materials/glass/color.webp"));
}

}  // namespace
}  // namespace molvar
