/*
 * Computes region sizes from the window's size, without any state. layoutForWindow starts from the
 * defaults of WindowLayout and applies up to three steps; each writes fields the others leave
 * alone, so they combine in any order. The other functions take a preferred size and hold it
 * within limits from measures.h.
 */
#include "ui/theme/layout_rules.h"

#include <algorithm>
#include <cmath>

#include "ui/theme/measures.h"

namespace molvar::theme {

namespace {

void tightenForNarrow(WindowLayout& layout) {
  layout.narrow = true;
  layout.headerInset = 16;
  layout.inspectorWidth = 255;
  layout.workbenchGapVertical = 10;
  layout.workbenchGapHorizontal = 12;
  layout.workbenchInset = QMargins(14, 12, 14, 10);
  layout.sectionInset = 12;
}

void floatInspector(WindowLayout& layout) {
  layout.inspectorOverlay = true;
  layout.libraryBottomInset = 6;
  layout.libraryHeader = 34;
}

void compactToolbox(WindowLayout& layout) {
  // Replaces the whole struct, so a field left out here would return to its roomy default.
  layout.low = true;
  layout.toolbox = ToolboxLayout{.gap = 1,
                                 .inset = 3,
                                 .buttonWidth = 29,
                                 .buttonHeight = 26,
                                 .icon = 15,
                                 .buildDrop = 3,
                                 .separatorAbove = 3,
                                 .heightMargin = 8};
}

}  // namespace

// The limits are inclusive and tested separately: 1000 by 655 is narrow and low, yet keeps the
// inspector docked.
WindowLayout layoutForWindow(QSize window) {
  WindowLayout layout;
  if (window.width() <= kBreakpoints.narrowWidth) tightenForNarrow(layout);
  if (window.width() <= kBreakpoints.overlayWidth || window.height() <= kBreakpoints.overlayHeight) {
    floatInspector(layout);
  }
  if (window.height() <= kBreakpoints.lowHeight) compactToolbox(layout);
  return layout;
}

// In a 900 px window with an 860 by 560 workbench the result is x 561, y 82, 282 by 304. If low,
// with the transport at 480, the height is 480 - 12 - 82 = 386.
QRect inspectorOverlayRect(QSize workbench, int windowWidth, bool low, std::optional<int> transportTop) {
  const int width = std::min(kInspector.overlayWidth, windowWidth - kInspector.overlayWindowMargin);
  int reach = workbench.height() - (low ? kInspector.overlayBottomLow : kInspector.overlayBottom);
  if (low && transportTop) reach = std::min(reach, *transportTop - kInspector.overlayBottomLow);
  const int height = std::max(0, reach - kInspector.overlayTop);
  const int left = workbench.width() - kInspector.overlayRight - width;
  return {left, kInspector.overlayTop, width, height};
}

int tileThumbnailHeight(int windowHeight) {
  const int share = static_cast<int>(std::lround(windowHeight * kLibrary.thumbnailShare));
  return std::clamp(share, kLibrary.thumbnailMin, kLibrary.thumbnailMax);
}

// For a 780 by 640 window a wide dialog gets 744 by 550; the height's fraction is dropped.
QSize dialogMaximum(QSize window, bool wide) {
  const int width = std::min(wide ? kDialog.wideWidth : kDialog.width, window.width() - kDialog.windowMargin);
  const int height = std::min(kDialog.maxHeight, static_cast<int>(window.height() * kDialog.heightShare));
  return {width, height};
}

}  // namespace molvar::theme
