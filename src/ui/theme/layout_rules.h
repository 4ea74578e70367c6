// The measures of the window's regions that follow its inner size. Narrow and low windows tighten the
// layout in steps that add up: at a width of 1180 or less the workbench draws closer; at 900 or less, or a
// height of 650 or less, the inspector leaves the workbench and floats over it on request; at a height of
// 660 or less the toolbox takes its compact size. (The window's minimum width is 780, so the design's
// rules for widths of 660 and below can never apply and are not built.)
#pragma once

#include <optional>

#include <QMargins>
#include <QRect>
#include <QSize>

namespace molvar::theme {

struct Breakpoints {
  int narrowWidth = 1180;
  int overlayWidth = 900;
  int overlayHeight = 650;
  int lowHeight = 660;
};
inline constexpr Breakpoints kBreakpoints{};

struct ToolboxLayout {
  int gap = 3;
  int inset = 5;
  int buttonWidth = 35;
  int buttonHeight = 33;
  int icon = 18;
  int buildDrop = 7;       // the build button sits this much lower than the gap
  int separatorAbove = 6;  // its line this far above it
  int heightMargin = 0;    // the strip is at most the viewport's height less this (0: no limit)
};

struct WindowLayout {
  bool narrow = false;            // width ≤ 1180
  bool inspectorOverlay = false;  // width ≤ 900 or height ≤ 650
  bool low = false;               // height ≤ 660
  int headerInset = 24;           // left and right
  int inspectorWidth = 292;
  int workbenchGapVertical = 12;
  int workbenchGapHorizontal = 15;
  QMargins workbenchInset{20, 16, 20, 12};
  int sectionInset = 14;
  int libraryBottomInset = 9;
  int libraryHeader = 42;
  ToolboxLayout toolbox;
};

WindowLayout layoutForWindow(QSize window);

// Where the floating inspector sits within the workbench (while the layout is an overlay): 17 from its
// right, 82 from its top and 174 from its bottom, 282 wide but never wider than the window less 30. In a
// low window it reaches lower, so that its panels keep room for more than a row of controls: down to 12
// above the transport bar (its top in the workbench, when given), over the viewport alone, so that the
// transport's speed, camera and replay controls at its right end stay in sight and in reach; else down
// to 12 from the bottom.
QRect inspectorOverlayRect(QSize workbench, int windowWidth, bool low = false,
                           std::optional<int> transportTop = std::nullopt);

// The scenario tiles' thumbnails: 7.8 % of the window height, held between 42 and 76.
int tileThumbnailHeight(int windowHeight);

// A dialog's outer size limits: the width less 36 and 86 % of the height, at most 750 high.
QSize dialogMaximum(QSize window, bool wide);

}  // namespace molvar::theme
