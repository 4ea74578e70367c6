/*
 * These tests pin the two surfaces that a broken piece shows, outer for the original skin and
 * inner for the freshly cut faces. Each pair test asks materialPair for a material, an optional
 * style and a variant number, then checks colours, scalars and texture keys of both halves. The
 * keys must also agree with storedMaps, which lists the maps a material has. pieceVariant, tested
 * last, derives a small brightness variant from a piece's id.
 */
#include "render/logic/material_pairs.h"

#include <gtest/gtest.h>

#include "render/logic/color.h"
#include "scene/catalogue.h"

namespace molvar {
namespace {

// Colours are compared per channel with a tolerance, because conversion to linear space and
// scaling may round the last bits differently.
void expectColor(const LinearColor& got, const LinearColor& expected) {
  EXPECT_NEAR(got.r, expected.r, 1e-12);
  EXPECT_NEAR(got.g, expected.g, 1e-12);
  EXPECT_NEAR(got.b, expected.b, 1e-12);
}

// Collects just the maps that are set, so an empty result means that the surface samples none of
// these five.
std::vector<TextureKey> mapsOf(const SurfaceSpec& s) {
  std::vector<TextureKey> maps;
  for (const auto& m : {s.colorMap, s.normalMap, s.roughMap, s.metalMap, s.aoMap}) {
    if (m) maps.push_back(*m);
  }
  return maps;
}

// Cut concrete borrows the colour and normal maps of stone but has no rough map, so the scalar
// roughness of 0.94 carries the look by itself.
TEST(MaterialPair, AccentConcreteBreaksOpenToRawStone) {
  const MaterialPairSpec pair = materialPair(Material::concrete, Style::accent, 0);
  expectColor(pair.outer.baseColor, linearHex("#e6793c"));
  EXPECT_EQ(pair.outer.normalScale, 1.15);
  EXPECT_EQ(pair.outer.roughMap, (TextureKey{Material::concrete, TextureMap::rough}));
  expectColor(pair.inner.baseColor, linearHex("#c8bbad"));
  EXPECT_EQ(pair.inner.colorMap, (TextureKey{Material::stone, TextureMap::color}));
  EXPECT_EQ(pair.inner.normalMap, (TextureKey{Material::stone, TextureMap::normal}));
  EXPECT_FALSE(pair.inner.roughMap);
  EXPECT_EQ(pair.inner.roughness, 0.94);
  EXPECT_EQ(pair.inner.normalScale, 1.1);
}

TEST(MaterialPair, VariantBrightensTheTintButNotTheCutFaces) {
  const LinearColor tint = materialTable(Material::wood).tintColor();
  const MaterialPairSpec pair = materialPair(Material::wood, std::nullopt, 2);
  expectColor(pair.outer.baseColor, scaled(tint, 1.136));
  expectColor(pair.inner.baseColor, linearHex("#e4b47e"));
  // The whole inner spec is compared, so a variant that leaked into any of the compared fields of
  // the cut faces would fail here.
  EXPECT_EQ(materialPair(Material::wood, std::nullopt, -2).inner, pair.inner);
  EXPECT_EQ(pair.inner.colorMap, (TextureKey{Material::wood, TextureMap::color}));
}

TEST(MaterialPair, GlassUsesNoTexturesAndItsCutsAreClearerAndRougher) {
  const MaterialPairSpec pair = materialPair(Material::glass, Style::accent, 0);
  EXPECT_TRUE(mapsOf(pair.outer).empty());
  EXPECT_TRUE(mapsOf(pair.inner).empty());
  EXPECT_TRUE(storedMaps(Material::glass).empty());
  EXPECT_EQ(pair.outer.transmission, 0.78);
  EXPECT_EQ(pair.outer.ior, 1.48);
  EXPECT_EQ(pair.inner.transmission, 0.51);
  EXPECT_EQ(pair.inner.roughness, 0.25);
  expectColor(pair.inner.baseColor, linearHex("#e6793c"));  // an accent pane is orange glass throughout
}

TEST(MaterialPair, MetalCutsKeepTheirMetalness) {
  const MaterialPairSpec pair = materialPair(Material::metal, std::nullopt, 0);
  EXPECT_EQ(pair.outer.metalness, 0.86);
  EXPECT_EQ(pair.outer.anisotropy, 0.62);
  EXPECT_EQ(pair.inner.metalness, 0.86);
  EXPECT_EQ(pair.inner.metalMap, (TextureKey{Material::metal, TextureMap::metal}));
  EXPECT_EQ(pair.inner.anisotropy, 0.62);
  EXPECT_EQ(pair.inner.roughness, 0.94);
}

TEST(MaterialPair, RequestsOnlyStoredTextures) {
  for (const Material material : materialCatalogue()) {
    for (const auto style : {std::optional<Style>{}, std::optional<Style>{Style::charcoal}}) {
      const MaterialPairSpec pair = materialPair(material, style, 0);
      for (const SurfaceSpec* surface : {&pair.outer, &pair.inner}) {
        for (const TextureKey& key : mapsOf(*surface)) {
          SCOPED_TRACE(texturePath(key));
          // The lookup uses the key's own material, not the loop's, since a pair may borrow: the
          // cut faces of concrete take their maps from stone.
          const auto stored = storedMaps(key.material);
          EXPECT_NE(std::find(stored.begin(), stored.end(), key.map), stored.end());
        }
      }
    }
  }
  EXPECT_EQ(texturePath({Material::brick, TextureMap::ao}), "/assets/materials/brick/ao.webp");
}

// A style overrides the variant, giving 0 whatever the id. Without one, the same id must give the
// same number each time, or a piece would change shade between calls.
TEST(PieceVariant, IsZeroForStyledPiecesAndStablePerId) {
  EXPECT_EQ(pieceVariant("anything", Style::light), 0);
  int seen[5] = {};
  for (int i = 0; i < 200; ++i) {
    const std::string id = "piece-" + std::to_string(i);
    const int variant = pieceVariant(id, std::nullopt);
    ASSERT_GE(variant, -2);
    ASSERT_LE(variant, 2);
    EXPECT_EQ(variant, pieceVariant(id, std::nullopt));
    // Shifts -2..2 to the slots 0..4. The two range assertions above must come first, since they
    // end the test before a stray variant could write outside the array.
    ++seen[variant + 2];
  }
  // Each of the five variants has to turn up among the 200 ids, so a function that returned one
  // constant would fail.
  for (const int count : seen) EXPECT_GT(count, 0);
}

}  // namespace
}  // namespace molvar
