/*
 * Checks the arithmetic that decides where a window opens, with plain numbers for screens, so no
 * display is touched. placeWindow takes an optional stored state, the screens, the size limits and
 * optional frame margins, and yields a corner, a size and flags. The tests go from a first start
 * without stored state, through frames that eat into the available area, to stored geometry that
 * no longer suits the screens. The last one feeds the output of stateForPlacement back into
 * placeWindow, which ties the two functions together as inverses.
 */
#include "main/window_placement.h"

#include <gtest/gtest.h>

#include "support/window_states.h"

namespace molvar {

// GoogleTest finds this printer by argument-dependent lookup, so it stands in molvar and not in
// the unnamed namespace below. A failed comparison then reads like 1440x900+239+54 instead of raw
// bytes.
void PrintTo(const ScreenRect& rect, std::ostream* out) {
  *out << rect.width << "x" << rect.height << "+" << rect.x << "+" << rect.y;
}

namespace {

using testing::windowAt;

// Default size first, then the minimum. A stored 300x200 window is therefore expected to grow to
// 780x560.
constexpr WindowSizeLimits kLimits{1440, 900, 780, 560};

// A full-HD screen with a 40 px task bar at the bottom, and a second one to its right.
const ScreenArea kPrimary{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 1.0};
// Starts at x = 1920, right where the primary screen ends, so a stored x of 2000 is reachable with
// both screens and lost with the primary alone.
const ScreenArea kRightScreen{{1920, 0, 2560, 1440}, {1920, 0, 2560, 1440}, 1.0};
const ScreenArea kSmallScreen{{0, 0, 1280, 720}, {0, 0, 1280, 690}, 1.0};
// The sizes here are already divided by the ratio: 1280x800 at 2.0 stands for 2560x1600 physical
// pixels.
const ScreenArea kHiDpiScreen{{0, 0, 1280, 800}, {0, 0, 1280, 800}, 2.0};

// Centring uses the available area, not the full screen: (1920 - 1440) / 2 = 240 and (1040 - 900)
// / 2 = 70. Against the full height of 1080, y would be 90.
TEST(WindowPlacement, FirstStartIsTheDefaultSizeCentredOnThePrimaryScreen) {
  const WindowPlacement placement = placeWindow(std::nullopt, {kPrimary, kRightScreen}, kLimits);
  EXPECT_EQ(placement.width, 1440);
  EXPECT_EQ(placement.height, 900);
  EXPECT_EQ(placement.x, 240);
  EXPECT_EQ(placement.y, 70);
  EXPECT_TRUE(placement.centred);
  EXPECT_FALSE(placement.maximized);
  EXPECT_TRUE(placement.decorated);
}

// The first window and the frame the window system puts around it lie within the screen's available area
// (without panels and docks), however small the screen, down to the window's minimum size.
TEST(WindowPlacement, AFirstWindowAndItsFrameFitTheAvailableArea) {
  struct Case {
    const char* name;
    ScreenArea screen;
    FrameMargins frame;
    ScreenRect expected;  // outer corner, inner size
  };
  // The frame is subtracted before the size is chosen and counted again when centring. On full HD
  // the outer size is 1442x931, so x = 478 / 2 = 239 and y = 109 / 2, rounded down to 54. In the
  // last case 580 - 31 leaves 549, the minimum lifts the height to 560, and y stays at 0 rather
  // than going negative.
  const std::vector<Case> cases = {
      {"full HD with a task bar", kPrimary, {1, 30, 1, 1}, {239, 54, 1440, 900}},
      {"exactly the default size",
       {{0, 0, 1440, 900}, {0, 0, 1440, 900}, 1.0},
       {1, 30, 1, 1},
       {0, 0, 1438, 869}},
      {"a top bar above the area",
       {{0, 0, 1440, 900}, {0, 28, 1440, 872}, 1.0},
       {0, 37, 0, 0},
       {0, 28, 1440, 835}},
      {"a laptop", {{0, 0, 1366, 768}, {0, 0, 1366, 736}, 1.0}, {1, 30, 1, 1}, {0, 0, 1364, 705}},
      {"a small screen with thick borders", kSmallScreen, {4, 30, 4, 4}, {0, 0, 1272, 656}},
      {"a dock on the left", {{0, 0, 1280, 800}, {64, 0, 1216, 800}, 1.0}, {1, 30, 1, 1}, {64, 0, 1214, 769}},
      {"doubled pixels", kHiDpiScreen, {1, 30, 1, 1}, {0, 0, 1278, 769}},
      {"no frame at all", kSmallScreen, {}, {0, 0, 1280, 690}},
      {"smaller than the minimum with its frame",
       {{0, 0, 800, 580}, {0, 0, 800, 580}, 1.0},
       {1, 30, 1, 1},
       {0, 0, 798, 560}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const WindowPlacement placement = placeWindow(std::nullopt, {c.screen}, kLimits, c.frame);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ((ScreenRect{placement.x, placement.y, placement.width, placement.height}), c.expected);
    EXPECT_TRUE(placement.centred);
    const ScreenRect& area = c.screen.available;
    EXPECT_GE(placement.x, area.x);
    EXPECT_GE(placement.y, area.y);
    // At the minimum size the window may stick out past the area, as 560 + 31 = 591 does on a
    // height of 580, so the far edges are checked only above the minimum.
    if (placement.width > kLimits.minimumWidth) {
      EXPECT_LE(placement.x + c.frame.horizontal() + placement.width, area.right());
    }
    if (placement.height > kLimits.minimumHeight) {
      EXPECT_LE(placement.y + c.frame.vertical() + placement.height, area.bottom());
    }
  }
}

// A stored window that must shrink to fit is moved so that its frame, too, lies on the available area.
TEST(WindowPlacement, AShrunkStoredWindowKeepsItsFrameOnTheScreen) {
  // Both sides are too large: 1280 - 2 = 1278 and 690 - 31 = 659. With the frame the window then
  // fills the whole area, which leaves 0,0 as the one corner that fits.
  const WindowPlacement placement =
      placeWindow(windowAt(100, 50, 1800, 1000), {kSmallScreen}, kLimits, FrameMargins{1, 30, 1, 1});
  EXPECT_EQ((ScreenRect{placement.x, placement.y, placement.width, placement.height}),
            (ScreenRect{0, 0, 1278, 659}));
}

TEST(WindowPlacement, StoredGeometryIsCheckedAgainstTheScreensOfNow) {
  struct Case {
    const char* name;
    WindowState stored;
    std::vector<ScreenArea> screens;
    ScreenRect expected;  // outer corner, inner size
    bool centred;
  };
  // x and y now hold the corner of the maximized window, yet 300,200 is expected back, so the
  // position must come from the remembered normal geometry.
  WindowState maximized = windowAt(300, 200, 1000, 700);
  maximized.maximized = true;
  maximized.x = maximized.y = 0;
  WindowState fullscreenOnRight = windowAt(2100, 100, 1200, 800);
  fullscreenOnRight.fullscreen = true;
  fullscreenOnRight.x = 1920;
  fullscreenOnRight.y = 0;
  // A window that can still be reached keeps its corner, even partly outside: at x = 1500 there
  // are 420 px left on screen, at 1900 just 20, which counts as lost. A lost window keeps its size
  // and is centred on the primary screen, so 1000x700 lands at 460,170.
  const std::vector<Case> cases = {
      {"kept where it was", windowAt(100, 120, 1000, 700), {kPrimary}, {100, 120, 1000, 700}, false},
      {"kept on the second screen",
       windowAt(2000, 50, 1600, 1000),
       {kPrimary, kRightScreen},
       {2000, 50, 1600, 1000},
       false},
      {"second screen unplugged", windowAt(2000, 50, 1600, 1000), {kPrimary}, {160, 20, 1600, 1000}, true},
      {"far off to the left", windowAt(-5000, 100, 1000, 700), {kPrimary}, {460, 170, 1000, 700}, true},
      {"title bar above the screen", windowAt(100, -400, 1000, 700), {kPrimary}, {460, 170, 1000, 700}, true},
      {"only a sliver left on screen",
       windowAt(1900, 100, 1000, 700),
       {kPrimary},
       {460, 170, 1000, 700},
       true},
      {"partly off but reachable", windowAt(1500, 100, 1000, 700), {kPrimary}, {1500, 100, 1000, 700}, false},
      {"snapped to the top edge", windowAt(0, -7, 960, 1000), {kPrimary}, {0, -7, 960, 1000}, false},
      {"below the minimum", windowAt(100, 100, 300, 200), {kPrimary}, {100, 100, 780, 560}, false},
      {"larger than a smaller screen",
       windowAt(100, 50, 1800, 1000),
       {kSmallScreen},
       {0, 0, 1280, 690},
       false},
      {"maximized comes back from its normal geometry", maximized, {kPrimary}, {300, 200, 1000, 700}, false},
      {"fullscreen on the second screen",
       fullscreenOnRight,
       {kPrimary, kRightScreen},
       {2100, 100, 1200, 800},
       false},
      {"physical pixels on a doubled screen",
       windowAt(400, 200, 1600, 1200),
       {kHiDpiScreen},
       {200, 100, 800, 600},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // No frame is passed, so the margins count as zero and the oversized window shrinks to the
    // full 1280x690.
    const WindowPlacement placement = placeWindow(c.stored, c.screens, kLimits);
    EXPECT_EQ((ScreenRect{placement.x, placement.y, placement.width, placement.height}), c.expected);
    EXPECT_EQ(placement.centred, c.centred);
    EXPECT_EQ(placement.maximized, c.stored.maximized);
    EXPECT_EQ(placement.fullscreen, c.stored.fullscreen);
  }
}

TEST(WindowPlacement, TheStoredStateOfAPlacementComesBackAsTheSamePlacement) {
  struct Case {
    const char* name;
    WindowPlacement normal;
    int currentX;
    int currentY;
    double ratio;
    ScreenArea screen;
  };
  WindowPlacement plain{120, 80, 1100, 720, false, false, false, true};
  WindowPlacement maximized = plain;
  maximized.maximized = true;
  WindowPlacement frameless = plain;
  frameless.decorated = false;
  // The ratio given to stateForPlacement has to equal that of the screen, or the way back would
  // scale differently.
  const std::vector<Case> cases = {
      {"normal", plain, 120, 80, 1.0, kPrimary},
      {"maximized", maximized, 0, 0, 1.0, kPrimary},
      {"frameless", frameless, 120, 80, 1.0, kPrimary},
      {"doubled pixels", plain, 120, 80, 2.0, ScreenArea{{0, 0, 1920, 1080}, {0, 0, 1920, 1080}, 2.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Stored values are physical pixels: at ratio 2.0 the normal x of 120 is stored as 240 and the
    // width of 1100 as 2200, and placeWindow halves them again. For the maximized case x is stored
    // as 0 while prevX keeps 120.
    const WindowState state = stateForPlacement(c.normal, c.currentX, c.currentY, true, c.ratio);
    EXPECT_EQ(state.x, static_cast<int>(c.currentX * c.ratio));
    EXPECT_EQ(state.prevX, static_cast<int>(c.normal.x * c.ratio));
    EXPECT_EQ(state.width, static_cast<std::uint32_t>(c.normal.width * c.ratio));
    const WindowPlacement again = placeWindow(state, {c.screen}, kLimits);
    EXPECT_EQ((ScreenRect{again.x, again.y, again.width, again.height}),
              (ScreenRect{c.normal.x, c.normal.y, c.normal.width, c.normal.height}));
    EXPECT_EQ(again.maximized, c.normal.maximized);
    EXPECT_EQ(again.decorated, c.normal.decorated);
  }
}

}  // namespace
}  // namespace molvar
