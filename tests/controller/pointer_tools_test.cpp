/*
 * Checks the pointer-tool state on its own, with no controller or viewport: a strength kept from
 * zero to one, a grab plane, a deadline for ignoring clicks and the last pointer position. Each
 * test builds fresh PointerTools, so nothing carries over between cases.
 */
#include "controller/pointer_tools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace molvar {
namespace {

TEST(PointerToolState, TheStrengthIsHeldFromZeroToOneAndOnlyANumberChangesIt) {
  struct Case {
    const char* name;
    double asked;
    // True when the value was accepted, even if it had to be clamped: 7 is held as 1 and still
    // counts, while NaN and infinity leave the default in place.
    bool changes;
    double held;
  };
  const Case cases[] = {
      {"inside the range", 0.3, true, 0.3},
      {"below it", -2, true, 0},
      {"above it", 7, true, 1},
      {"not a number", std::nan(""), false, kDefaultIntensity},
      {"infinite", std::numeric_limits<double>::infinity(), false, kDefaultIntensity},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PointerTools tools;
    EXPECT_EQ(tools.setIntensity(c.asked), c.changes);
    EXPECT_DOUBLE_EQ(tools.intensity(), c.held);
  }
}

TEST(PointerToolState, LettingGoSaysWhetherAGrabWasHeld) {
  PointerTools tools;
  EXPECT_FALSE(tools.letGo());
  tools.hold(GrabPlane{{1, 2, 3}, {0, 0, 1}});
  ASSERT_TRUE(tools.grabPlane());
  EXPECT_EQ(tools.grabPlane()->point, Vec3(1, 2, 3));
  EXPECT_TRUE(tools.letGo());
  EXPECT_FALSE(tools.grabPlane());
  EXPECT_FALSE(tools.letGo());
}

TEST(PointerToolState, ClicksRightAfterAGizmoDragDoNothing) {
  PointerTools tools;
  EXPECT_FALSE(tools.suppressed(0));
  tools.suppressClicks(1000);
  // The window is half open: the last suppressed moment lies just before 1000 + kClickSuppression,
  // and at that sum clicks count again.
  EXPECT_TRUE(tools.suppressed(1000 + kClickSuppression - 1));
  EXPECT_FALSE(tools.suppressed(1000 + kClickSuppression));
}

TEST(PointerToolState, ThePointerIsKnownOnlyWhileOverTheViewport) {
  PointerTools tools;
  EXPECT_FALSE(tools.pointer());
  tools.pointAt(12, 34);
  ASSERT_TRUE(tools.pointer());
  EXPECT_EQ(tools.pointer()->x, 12);
  EXPECT_EQ(tools.pointer()->y, 34);
  tools.leave();
  EXPECT_FALSE(tools.pointer());
}

}  // namespace
}  // namespace molvar
