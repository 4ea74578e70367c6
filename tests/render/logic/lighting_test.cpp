/*
 * Tests the numbers behind the scene's lighting: the presets, the placing and balancing of the
 * stage lights, shadow quality, pixel ratio and fog. tuneLights writes a SceneLight's settings
 * into an existing StageLights, while the other functions compute their result from their
 * arguments alone.
 */
#include "render/logic/lighting.h"

#include <gtest/gtest.h>

#include <cmath>

namespace molvar {
namespace {

TEST(LightPresets, ListTheFivePresetsInOrderWithNaturalAsTheDefault) {
  const auto presets = lightPresets();
  // The loop below indexes names by the preset count, so a different count has to stop the test
  // here.
  ASSERT_EQ(presets.size(), 5u);
  const char* names[] = {"natural", "warm", "cold", "studio", "dramatic"};
  for (std::size_t i = 0; i < presets.size(); ++i) EXPECT_EQ(presets[i].name, names[i]);
  EXPECT_EQ(presets[0].light, defaultLight());
  EXPECT_EQ(presets[4].light, (SceneLight{4.65, 0.26, 6600, 74}));
}

TEST(TuneLights, CirclesTheKeyLightOnItsEllipse) {
  struct Case {
    double angle;
    Vec3 expected;
  };
  // The ellipse reaches 11 along x and 8 along z at a constant height of 10. Angle 0 is on +z, and
  // positive angles move towards -x.
  const Case cases[] = {{0, {0, 10, 8}}, {90, {-11, 10, 0}}, {180, {0, 10, -8}}, {-90, {11, 10, 0}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.angle);
    StageLights lights = initialStageLights();
    SceneLight light;
    light.angle = c.angle;
    tuneLights(lights, light);
    EXPECT_NEAR(lights.keyPosition.x, c.expected.x, 1e-9);
    EXPECT_NEAR(lights.keyPosition.y, c.expected.y, 1e-9);
    EXPECT_NEAR(lights.keyPosition.z, c.expected.z, 1e-9);
  }
}

TEST(TuneLights, AmbientZeroLeavesOnlyTheKeyLight) {
  StageLights lights = initialStageLights();
  tuneLights(lights, {4, 0, 3750, 55});
  EXPECT_EQ(lights.fillIntensity, 0);
  EXPECT_EQ(lights.bounceIntensity, 0);
  EXPECT_EQ(lights.environmentIntensity, 0);
  EXPECT_EQ(lights.keyIntensity, 4);
  // The same lights are tuned again after reaching zero, so the intensities must be set afresh,
  // not multiplied into the previous ones.
  tuneLights(lights, {4, 1, 3750, 55});
  EXPECT_DOUBLE_EQ(lights.bounceIntensity, 0.62);
  EXPECT_DOUBLE_EQ(lights.environmentIntensity, 0.39);
}

TEST(ShadowSettings, FollowTheQualityAndShadowSetting) {
  struct Case {
    Quality quality;
    double shadows;
    int level;
    int mapSize;
  };
  // Each step up in quality or in the shadow setting adds one level: balanced with 2 gives 2, high
  // with 2 gives 3. A setting of zero or less gives level 0 at high and ultra too.
  const Case cases[] = {
      {Quality::economy, 1, 0, 1024},  {Quality::economy, 2, 1, 1024}, {Quality::balanced, 1, 1, 1024},
      {Quality::balanced, 2, 2, 1536}, {Quality::high, 2, 3, 2048},    {Quality::ultra, 2, 4, 2048},
      {Quality::ultra, 0, 0, 1024},    {Quality::high, -1, 0, 1024},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(keyOf(c.quality)) + " " + std::to_string(c.shadows));
    EXPECT_EQ(shadowLevel(c.quality, c.shadows), c.level);
    EXPECT_EQ(shadowMapSize(c.level), c.mapSize);
  }
}

TEST(DrawingPixelRatio, IsBoundedByDeviceAndQuality) {
  EXPECT_DOUBLE_EQ(drawingPixelRatio(2, Quality::ultra), 2.2);
  EXPECT_DOUBLE_EQ(drawingPixelRatio(3, Quality::high), 2);
  EXPECT_DOUBLE_EQ(drawingPixelRatio(1, Quality::economy), 0.65);
  // A device ratio of 0 still gives a usable ratio of 1.
  EXPECT_DOUBLE_EQ(drawingPixelRatio(0, Quality::high), 1);
}

TEST(Fog, IsExponentialSquared) {
  EXPECT_EQ(fogFraction(0.023, 0), 0);
  // At a distance of 1 / 0.023, about 43.5, density times distance is 1, so the fraction is 1 -
  // 1/e, about 0.632.
  EXPECT_NEAR(fogFraction(0.023, 1 / 0.023), 1 - std::exp(-1.0), 1e-12);
}

}  // namespace
}  // namespace molvar
