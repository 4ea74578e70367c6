// The surface program a draw picks: the features its material, maps, shadow and frame use, nothing more,
// the first frame's smaller set, and the switches each set turns on.
#include "render/logic/surface_variant.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace molvar {
namespace {

// By the cases below, slot 0 is the colour map and slot 2 the rough map.
constexpr std::array<bool, 5> kNoMaps{};

TEST(SurfaceVariant, HoldsWhatTheDrawUsesAndNothingElse) {
  SurfaceSpec coated;
  coated.clearcoat = 0.4;
  SurfaceSpec glass;
  glass.transmission = 1;
  SurfaceSpec brushed;
  brushed.anisotropy = 0.6;
  SurfaceSpec unlit;
  unlit.unlit = true;
  // Clearcoat is set on an unlit surface on purpose: the unlit cases below then also show that it
  // adds no clearcoat bit.
  unlit.clearcoat = 1;
  const SurfaceFrame bare{};
  // The first field switches the shadow on and the last is the lamp count, as the full disc and
  // the nine lamp cases show.
  const SurfaceFrame shadowed{true, true, true, 2};
  struct Case {
    const char* name;
    SurfaceSpec spec;
    std::array<bool, 5> maps;
    bool receiveShadow;
    SurfaceFrame frame;
    std::uint32_t variant;
  };
  // A variant holds the feature switches as bits and the lamp count as a number starting at
  // kLampShift, so two lamps add 2u << kLampShift. A count of 9 is stored as kMaxSurfaceLamps.
  // Unlit wins over the rest: from a shadowed frame with five maps it keeps just its own bit and
  // the colour map.
  const std::vector<Case> cases = {
      {"plain, nothing in the frame", {}, kNoMaps, true, bare, 0},
      {"colour and rough maps",
       {},
       {true, false, true, false, false},
       true,
       bare,
       kFeatureColorMap | kFeatureRoughMap},
      {"every map", {}, {true, true, true, true, true}, false, bare, kFeatureMaps},
      {"clearcoat", coated, kNoMaps, true, bare, kFeatureClearcoat},
      {"transmission", glass, kNoMaps, true, bare, kFeatureTransmission},
      {"anisotropy", brushed, kNoMaps, true, bare, kFeatureAnisotropy},
      {"shadowed frame with lamps",
       {},
       kNoMaps,
       true,
       shadowed,
       kFeatureShadow | kFeatureSmallShadowDisc | kFeatureEnvironment | (2u << kLampShift)},
      {"a draw that receives no shadow takes no disc",
       {},
       kNoMaps,
       false,
       shadowed,
       kFeatureEnvironment | (2u << kLampShift)},
      {"the full disc", {}, kNoMaps, true, {true, false, false, 0}, kFeatureShadow},
      {"lamps beyond the loop's room",
       {},
       kNoMaps,
       true,
       {false, false, false, 9},
       static_cast<std::uint32_t>(kMaxSurfaceLamps) << kLampShift},
      {"unlit keeps its colour map alone",
       unlit,
       {true, true, true, true, true},
       true,
       shadowed,
       kFeatureUnlit | kFeatureColorMap},
      {"unlit without a map", unlit, kNoMaps, true, shadowed, kFeatureUnlit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(surfaceVariant(c.spec, c.maps, c.receiveShadow, c.frame), c.variant);
  }
}

TEST(SurfaceVariant, TheFirstFrameDropsWhatItCannotShowYet) {
  const std::uint32_t full = kFeatureMaps | kFeatureClearcoat | kFeatureAnisotropy | kFeatureEnvironment |
                             kFeatureShadow | kFeatureSmallShadowDisc | (3u << kLampShift);
  // Maps, clearcoat, anisotropy and environment go, while the shadow, its disc size and the three
  // lamps stay.
  EXPECT_EQ(firstFrameVariant(full), kFeatureShadow | kFeatureSmallShadowDisc | (3u << kLampShift));
  EXPECT_EQ(firstFrameVariant(kFeatureUnlit | kFeatureColorMap), kFeatureUnlit) << "stand-in maps are white";
  // Reducing twice must equal reducing once, so a variant that is already reduced can be passed in
  // again.
  EXPECT_EQ(firstFrameVariant(firstFrameVariant(full)), firstFrameVariant(full));
}

TEST(SurfaceVariant, DefinesOneSwitchPerFeatureAndTheLampCount) {
  // The lamp line is written even for zero lamps, whereas a feature that is off leaves no line.
  EXPECT_EQ(surfaceDefines(0), "#define MOLVAR_LAMPS 0\n");
  const std::string defines = surfaceDefines(kFeatureNormalMap | kFeatureShadow | (4u << kLampShift));
  // The whole text is compared, so the order of the lines and the closing line break count too.
  EXPECT_EQ(defines, "#define MOLVAR_NORMAL_MAP 1\n#define MOLVAR_SHADOW 1\n#define MOLVAR_LAMPS 4\n");
  // The shift binds tighter than the bitwise or, so this is four lamps plus the unlit bit, which
  // must not leak into the count.
  EXPECT_EQ(variantLamps(4u << kLampShift | kFeatureUnlit), 4);
}

}  // namespace
}  // namespace molvar
