// Window states as the window-state file holds them, for the tests that place and remember the window.
#pragma once

#include <cstdint>

#include "main/window_state.h"

namespace molvar::testing {

// A plain window (not maximised, not full screen, shown, framed) of that size at x, y, which is also where
// it was before.
inline WindowState windowAt(int x, int y, std::uint32_t width, std::uint32_t height) {
  WindowState state;
  state.width = width;
  state.height = height;
  state.x = state.prevX = x;
  state.y = state.prevY = y;
  return state;
}

}  // namespace molvar::testing
