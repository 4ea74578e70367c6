/*
 * Tests the conversion of a colour temperature in kelvin to sRGB and to linear light, and the sRGB
 * transfer curve in both directions.
 */
#include "render/logic/color.h"

#include <gtest/gtest.h>

namespace molvar {
namespace {

TEST(ColorTemperature, MatchesTheBlackbodyFitAcrossTheSliderRange) {
  struct Case {
    double kelvin;
    SrgbTriple expected;
  };
  const Case cases[] = {
      {2400, {255, 155.0, 60.51}},   {5300, {255, 233.81, 215.95}}, {6600, {255, 255, 255}},
      {8800, {211.52, 224.04, 255}}, {11000, {195.8, 214.44, 255}}, {1800, {255, 126.39, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kelvin);
    const SrgbTriple got = colorTemperatureSrgb(c.kelvin);
    EXPECT_NEAR(got.r, c.expected.r, 0.05);
    EXPECT_NEAR(got.g, c.expected.g, 0.05);
    EXPECT_NEAR(got.b, c.expected.b, 0.05);
  }
}

TEST(ColorTemperature, LightsInLinearLight) {
  const LinearColor warm = colorTemperature(2400);
  EXPECT_DOUBLE_EQ(warm.r, 1);
  // Dividing by 255 brings the 2400 K green value from the table above into the 0 to 1 range that
  // srgbToLinear takes.
  EXPECT_NEAR(warm.g, srgbToLinear(155.0 / 255), 1e-3);
  EXPECT_LT(warm.b, warm.g);
}

TEST(SrgbTransfer, RoundTrips) {
  // sRGB is a straight line up to 0.04045 and a power curve beyond, so these values cover both
  // parts.
  for (const double v : {0.0, 0.002, 0.04, 0.2, 0.5, 1.0}) {
    SCOPED_TRACE(v);
    EXPECT_NEAR(linearToSrgb(srgbToLinear(v)), v, 1e-12);
  }
}

}  // namespace
}  // namespace molvar
