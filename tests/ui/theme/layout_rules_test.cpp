// The rules for narrow and low windows, at the sizes the design names and across each breakpoint.
#include <gtest/gtest.h>

#include "ui/theme/layout_rules.h"
#include "ui/theme/measures.h"

namespace molvar::theme {
namespace {

TEST(LayoutRules, FollowTheWindowSize) {
  struct Case {
    const char* name;
    QSize window;
    int inspectorWidth;
    bool overlay;
    bool compactToolbox;
    int headerInset;
  };
  // The rows sit in pairs on each side of a breakpoint. Width 1180 or less narrows the inspector
  // and the header inset. The overlay comes at width 900 or less, or at height 650 or less, so
  // 1200 × 640 floats the inspector yet keeps its width of 292. The toolbox goes compact by height
  // alone, and a little earlier: at 651 it is compact while the inspector is still docked.
  const Case cases[] = {
      {"full size", {1440, 900}, 292, false, false, 24},
      {"just wider than narrow", {1181, 900}, 292, false, false, 24},
      {"narrow", {1180, 900}, 255, false, false, 16},
      {"narrow 1100", {1100, 800}, 255, false, false, 16},
      {"just wider than the overlay", {901, 800}, 255, false, false, 16},
      {"overlay at 900", {900, 800}, 255, true, false, 16},
      {"overlay 880", {880, 800}, 255, true, false, 16},
      {"low but wide", {1200, 640}, 292, true, true, 24},
      {"height 651", {1440, 651}, 292, false, true, 24},
      {"height 650", {1440, 650}, 292, true, true, 24},
      {"height 661", {1440, 661}, 292, false, false, 24},
      {"the minimum", {780, 560}, 255, true, true, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const WindowLayout layout = layoutForWindow(c.window);
    EXPECT_EQ(layout.inspectorWidth, c.inspectorWidth);
    EXPECT_EQ(layout.inspectorOverlay, c.overlay);
    EXPECT_EQ(layout.low, c.compactToolbox);
    EXPECT_EQ(layout.headerInset, c.headerInset);
    EXPECT_EQ(layout.toolbox.buttonWidth, c.compactToolbox ? 29 : 35);
    EXPECT_EQ(layout.toolbox.buttonHeight, c.compactToolbox ? 26 : 33);
    // The library header follows the overlay and not the low flag, so at 1440 × 651 it is still 42
    // while the toolbox buttons are already small.
    EXPECT_EQ(layout.libraryHeader, c.overlay ? 34 : 42);
  }
}

TEST(LayoutRules, NarrowWorkbenchDrawsCloser) {
  const WindowLayout wide = layoutForWindow({1440, 900});
  EXPECT_EQ(wide.workbenchInset, QMargins(20, 16, 20, 12));
  EXPECT_EQ(wide.workbenchGapVertical, 12);
  EXPECT_EQ(wide.workbenchGapHorizontal, 15);
  EXPECT_EQ(wide.sectionInset, 14);
  const WindowLayout narrow = layoutForWindow({1100, 800});
  EXPECT_EQ(narrow.workbenchInset, QMargins(14, 12, 14, 10));
  EXPECT_EQ(narrow.workbenchGapVertical, 10);
  EXPECT_EQ(narrow.workbenchGapHorizontal, 12);
  EXPECT_EQ(narrow.sectionInset, 12);
}

TEST(LayoutRules, TheFloatingInspectorSitsAtTheRight) {
  // An 880 × 800 window: workbench 880 × (800 − 62 − 30).
  const QRect overlay = inspectorOverlayRect({880, 708}, 880);
  // 17 is kept free at the right, 82 above and 174 below, which gives x = 581 and a height of 452.
  EXPECT_EQ(overlay, QRect(880 - 17 - 282, 82, 282, 708 - 82 - 174));
  // Never wider than the window less 30.
  EXPECT_EQ(inspectorOverlayRect({300, 708}, 300).width(), 270);
  // A low window: down to 12 above the workbench's bottom, or above the transport bar, whichever is higher,
  // so that the inspector never covers the transport's controls.
  EXPECT_EQ(inspectorOverlayRect({780, 468}, 780, true), QRect(780 - 17 - 282, 82, 282, 468 - 82 - 12));
  // With the transport's top at 345 the inspector ends 12 above it, at 333, and is 251 high.
  EXPECT_EQ(inspectorOverlayRect({780, 468}, 780, true, 345), QRect(780 - 17 - 282, 82, 282, 345 - 12 - 82));
  // A transport at 470 lies below the workbench's own end at 468, so the workbench decides: 468 −
  // 12 = 456. QRect::bottom() is the last row inside the rectangle, hence the further − 1.
  EXPECT_EQ(inspectorOverlayRect({780, 468}, 780, true, 470).bottom(), 468 - 12 - 1);
  EXPECT_EQ(inspectorOverlayRect({880, 708}, 880, false, 300), overlay) << "only a low window reaches lower";
}

TEST(LayoutRules, TilesDialogsAndTitleFollowTheWindow) {
  // The height is held between limits: in proportion to 70 at 900, a height of 500 would give
  // about 39 and 1200 about 93, but 42 and 76 are expected.
  EXPECT_EQ(tileThumbnailHeight(900), 70);
  EXPECT_EQ(tileThumbnailHeight(500), 42);
  EXPECT_EQ(tileThumbnailHeight(1200), 76);
  EXPECT_EQ(dialogMaximum({1440, 900}, false), QSize(555, 750));
  EXPECT_EQ(dialogMaximum({780, 560}, true), QSize(744, 481));
}

}  // namespace
}  // namespace molvar::theme
