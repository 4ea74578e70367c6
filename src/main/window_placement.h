// Where the window opens: its default place, or its remembered geometry checked against the screens that
// exist now. Plain arithmetic over plain records, so every arrangement of screens can be tried without a
// display.
#pragma once

#include <optional>
#include <vector>

#include "main/window_state.h"

namespace molvar {

// Logical (device-independent) pixels unless named otherwise.
struct ScreenRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  int right() const { return x + width; }
  int bottom() const { return y + height; }
  bool operator==(const ScreenRect&) const = default;
};

struct ScreenArea {
  ScreenRect geometry;
  ScreenRect available;  // without task bars and docks
  double devicePixelRatio = 1.0;
};

struct WindowSizeLimits {
  int defaultWidth = 0;
  int defaultHeight = 0;
  int minimumWidth = 0;
  int minimumHeight = 0;
};

struct WindowPlacement {
  int x = 0;  // outer top-left corner
  int y = 0;
  int width = 0;  // inner size
  int height = 0;
  bool centred = false;
  bool maximized = false;
  bool fullscreen = false;
  bool decorated = true;
};

// The window system's frame around a window's inner rectangle (title bar, borders).
struct FrameMargins {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  constexpr int horizontal() const { return left + right; }
  constexpr int vertical() const { return top + bottom; }
  bool operator==(const FrameMargins&) const = default;
};

// What a frame is taken to be before the window system has framed the window: a title bar and thin
// borders, so that a first window fits a small screen from its first showing.
inline constexpr FrameMargins kAssumedFrame{2, 30, 2, 2};

// How much of a window must lie on a screen for the user to reach its title bar and drag it back.
inline constexpr int kReachableMargin = 48;

// `screens` is never empty in a running program; the primary screen comes first. The window and its
// `frame` together fit the available area of the screen they open on (unless the minimum size forbids it).
WindowPlacement placeWindow(const std::optional<WindowState>& stored, const std::vector<ScreenArea>& screens,
                            const WindowSizeLimits& limits, const FrameMargins& frame = {});

// The state to store for a window at `placement` (its normal geometry and flags), in physical pixels.
WindowState stateForPlacement(const WindowPlacement& normal, int currentX, int currentY, bool visible,
                              double devicePixelRatio);

}  // namespace molvar
