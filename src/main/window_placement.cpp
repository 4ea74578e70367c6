#include "main/window_placement.h"

#include <algorithm>
#include <cmath>

namespace molvar {

namespace {

// Window systems put invisible resize borders outside a window's visible frame, so a window snapped to the
// top edge of a screen reports a top a few pixels above it.
constexpr int kInvisibleBorderTolerance = 16;

int toLogical(std::int64_t physical, double devicePixelRatio) {
  return static_cast<int>(std::lround(static_cast<double>(physical) / devicePixelRatio));
}

std::int32_t toPhysical(int logical, double devicePixelRatio) {
  return static_cast<std::int32_t>(std::lround(logical * devicePixelRatio));
}

double ratioOf(const ScreenArea& screen) {
  return screen.devicePixelRatio > 0 ? screen.devicePixelRatio : 1.0;
}

bool reachable(const ScreenRect& screen, int x, int y, int width) {
  const bool topOnScreen =
      y >= screen.y - kInvisibleBorderTolerance && y <= screen.bottom() - kReachableMargin;
  const int overlap = std::min(x + width, screen.right()) - std::max(x, screen.x);
  return topOnScreen && overlap >= kReachableMargin;
}

// Never below the window's minimum, and never larger than the screen unless the minimum forces it.
int fitExtent(int extent, int available, int minimum) {
  return std::max(std::min(extent, available), minimum);
}

// A window that the minimum size makes larger than the area keeps its title bar on it.
void centreOn(const ScreenRect& area, const FrameMargins& frame, WindowPlacement& placement) {
  placement.x = area.x + std::max(0, (area.width - placement.width - frame.horizontal()) / 2);
  placement.y = area.y + std::max(0, (area.height - placement.height - frame.vertical()) / 2);
  placement.centred = true;
}

WindowPlacement centredOnPrimary(int width, int height, const std::vector<ScreenArea>& screens,
                                 const WindowSizeLimits& limits, const FrameMargins& frame) {
  WindowPlacement placement;
  if (screens.empty()) {
    placement.width = std::max(width, limits.minimumWidth);
    placement.height = std::max(height, limits.minimumHeight);
    return placement;
  }
  const ScreenRect& area = screens.front().available;
  placement.width = fitExtent(width, area.width - frame.horizontal(), limits.minimumWidth);
  placement.height = fitExtent(height, area.height - frame.vertical(), limits.minimumHeight);
  centreOn(area, frame, placement);
  return placement;
}

}  // namespace

WindowPlacement placeWindow(const std::optional<WindowState>& stored, const std::vector<ScreenArea>& screens,
                            const WindowSizeLimits& limits, const FrameMargins& frame) {
  if (!stored) return centredOnPrimary(limits.defaultWidth, limits.defaultHeight, screens, limits, frame);

  // A maximized or fullscreen window comes back to its normal geometry first, then takes its state again.
  const bool leftNormal = stored->maximized || stored->fullscreen;
  const std::int64_t normalX = leftNormal ? stored->prevX : stored->x;
  const std::int64_t normalY = leftNormal ? stored->prevY : stored->y;

  WindowPlacement placement;
  const ScreenArea* home = nullptr;
  for (const ScreenArea& screen : screens) {
    const double ratio = ratioOf(screen);
    const int x = toLogical(normalX, ratio);
    const int y = toLogical(normalY, ratio);
    const int width = toLogical(stored->width, ratio);
    if (reachable(screen.geometry, x, y, width)) {
      home = &screen;
      placement.x = x;
      placement.y = y;
      break;
    }
  }

  const double ratio = home ? ratioOf(*home) : (screens.empty() ? 1.0 : ratioOf(screens.front()));
  const int width = std::max(toLogical(stored->width, ratio), 1);
  const int height = std::max(toLogical(stored->height, ratio), 1);
  if (!home) {
    placement = centredOnPrimary(width, height, screens, limits, frame);
  } else {
    const ScreenRect& area = home->available;
    placement.width = fitExtent(width, area.width - frame.horizontal(), limits.minimumWidth);
    placement.height = fitExtent(height, area.height - frame.vertical(), limits.minimumHeight);
    // A window that had to shrink to fit a smaller screen is moved wholly onto it as well.
    if (placement.width != width || placement.height != height) {
      const int outerWidth = placement.width + frame.horizontal();
      const int outerHeight = placement.height + frame.vertical();
      placement.x = std::clamp(placement.x, area.x, std::max(area.x, area.right() - outerWidth));
      placement.y = std::clamp(placement.y, area.y, std::max(area.y, area.bottom() - outerHeight));
    }
  }
  placement.maximized = stored->maximized;
  placement.fullscreen = stored->fullscreen;
  placement.decorated = stored->decorated;
  return placement;
}

WindowState stateForPlacement(const WindowPlacement& normal, int currentX, int currentY, bool visible,
                              double devicePixelRatio) {
  const double ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
  WindowState state;
  state.width = static_cast<std::uint32_t>(std::max(toPhysical(normal.width, ratio), 1));
  state.height = static_cast<std::uint32_t>(std::max(toPhysical(normal.height, ratio), 1));
  state.prevX = toPhysical(normal.x, ratio);
  state.prevY = toPhysical(normal.y, ratio);
  const bool leftNormal = normal.maximized || normal.fullscreen;
  state.x = leftNormal ? toPhysical(currentX, ratio) : state.prevX;
  state.y = leftNormal ? toPhysical(currentY, ratio) : state.prevY;
  state.maximized = normal.maximized;
  state.visible = visible;
  state.decorated = normal.decorated;
  state.fullscreen = normal.fullscreen;
  return state;
}

}  // namespace molvar
