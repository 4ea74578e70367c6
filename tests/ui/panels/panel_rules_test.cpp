/*
 * Checks the pure calculations behind the panels with plain values and no window: number
 * formatting, the choice of a gravity preset, and the conversion between degrees and quaternions.
 * Most of them work on small tables or round trips, so a new case is one more line.
 */
#include "ui/panels/panel_rules.h"

#include <cmath>

#include <gtest/gtest.h>

namespace molvar::panels {
namespace {

TEST(PanelRules, ReadoutsRoundAndNeverShowMinusZero) {
  EXPECT_EQ(vectorReadout({1.24, 0.5, -3}), "1.2 / 0.5 / -3.0");
  // -0.04 rounds to zero at one decimal and must lose its sign.
  EXPECT_EQ(vectorReadout({-0.04, 0, 12}), "0.0 / 0.0 / 12.0");
  EXPECT_EQ(twoDecimals(1.005e3), "1005.00");
  EXPECT_EQ(twoDecimals(-0.001), "0.00");
  EXPECT_EQ(twoDecimals(0), "0.00");
}

TEST(PanelRules, GravityPresetIsActiveWithinTolerance) {
  struct Case {
    double gravity;
    int active;
  };
  // -1 means no preset. A difference of 0.01 still matches, as with 9.80 and 9.82, while 0.02 does
  // not.
  const Case cases[] = {{9.81, 2},  {9.80, 2}, {9.82, 2}, {9.79, -1}, {9.83, -1}, {0, 0},
                        {0.005, 0}, {2.5, 1},  {18, 3},   {-9.81, 4}, {-9.8, 4},  {5, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gravity);
    EXPECT_EQ(activeGravityPreset(c.gravity), c.active);
  }
}

TEST(PanelRules, RotationDegreesFollowXThenYThenZ) {
  struct Case {
    const char* name;
    Vec3 degrees;
  };
  const Case cases[] = {{"identity", {0, 0, 0}},
                        {"about x", {30, 0, 0}},
                        {"about z", {0, 0, -45}},
                        {"all three", {10, 20, 30}},
                        {"large", {-170, 60, 120}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The angles go to a quaternion and back, so both directions must use the same order of axes.
    const Vec3 back = rotationDegrees(rotationFromDegrees(c.degrees));
    EXPECT_NEAR(back.x, c.degrees.x, 1e-9);
    EXPECT_NEAR(back.y, c.degrees.y, 1e-9);
    EXPECT_NEAR(back.z, c.degrees.z, 1e-9);
  }
}

TEST(PanelRules, QuarterTurnAboutYIsTheSingularCase) {
  const double half = std::sqrt(0.5);
  // At 90 degrees about y the x and z turns act about the same axis, so z is set to exactly zero.
  const Vec3 shown = rotationDegrees(Quat{0, half, 0, half});
  EXPECT_NEAR(shown.x, 0, 1e-9);
  EXPECT_NEAR(shown.y, 90, 1e-6);
  EXPECT_EQ(shown.z, 0);
}

TEST(PanelRules, BuiltQuaternionIsUnitAndMatchesAxisTurns) {
  const Quat q = rotationFromDegrees({0, 90, 0});
  EXPECT_NEAR(q.x, 0, 1e-12);
  EXPECT_NEAR(q.y, std::sqrt(0.5), 1e-12);
  EXPECT_NEAR(q.z, 0, 1e-12);
  EXPECT_NEAR(q.w, std::sqrt(0.5), 1e-12);
  // Whole turns may flip the quaternion's sign, so only its length is checked.
  const Quat r = rotationFromDegrees({360, -360, 123});
  EXPECT_NEAR(r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w, 1, 1e-12);
}

}  // namespace
}  // namespace molvar::panels
