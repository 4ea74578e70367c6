/*
 * Turns preferences and camera mode into the passes a frame gets, and interface sizes into pixel
 * sizes for occlusion buffers, still captures and clip frames. Every function depends on its
 * arguments alone. Clip sizing chains the others: the clip's plan gives a preset and a bound, the
 * preset gives a pixel ratio, the capture rule fits the frame, and the result is then made even.
 */
#include "render/logic/post_plan.h"

#include <algorithm>
#include <cmath>

#include "render/logic/lighting.h"

namespace molvar {
namespace {

// floor() of a product that should be a whole number must not fall one short by rounding.
constexpr double kWholeSlack = 1e-9;

// The product 100 * 0.29 comes out just under 29, and a bare floor would lose a pixel.
int floorSide(double value) { return std::max(1, static_cast<int>(std::floor(value + kWholeSlack))); }

}  // namespace

PostPlan planPost(const std::optional<Preferences>& prefs, CameraMode mode) {
  PostPlan plan;
  if (!prefs) return plan;
  const bool ultra = prefs->quality == Quality::ultra;
  plan.ao = ultra || prefs->quality == Quality::high;
  // Needs `ultra`, which also turns `ao` on, so depth of field is never planned without occlusion.
  plan.bokeh = ultra && mode == CameraMode::cinema && !prefs->reduced;
  plan.grade = ultra && !prefs->reduced;
  plan.aoScale = ultra ? kAoScaleUltra : kAoScaleHigh;
  return plan;
}

PixelSize scaledBuffer(PixelSize frame, double scale) {
  return {floorSide(frame.width * scale), floorSide(frame.height * scale)};
}

CaptureSize captureSize(int width, int height, double pixelRatio, int scale, int maxTextureSize) {
  const int longest = std::max({width, height, 1});
  const int bound = std::min(kCaptureMaxSide, std::max(1, maxTextureSize));
  const double wanted = pixelRatio * scale;
  CaptureSize size;
  // Equality takes the bounded path too, so a longest side that lands on the bound is exact.
  if (wanted * longest < bound) {
    size.ratio = wanted;
    size.buffer = {floorSide(width * wanted), floorSide(height * wanted)};
    return size;
  }
  // Whole-number arithmetic keeps the bounded side exact: 1600 × 900 at the bound is 4096 × 2304.
  size.ratio = static_cast<double>(bound) / longest;
  const auto scaled = [&](int side) {
    return std::max(1, static_cast<int>(static_cast<long long>(side) * bound / longest));
  };
  size.buffer = {scaled(width), scaled(height)};
  return size;
}

ClipQuality defaultClipQuality(bool softwareRenderer) {
  return softwareRenderer ? ClipQuality::economy : kDefaultClipQuality;
}

ClipPlan clipPlan(ClipQuality quality) {
  switch (quality) {
    case ClipQuality::economy: return {Quality::economy, 854};
    case ClipQuality::balanced: return {Quality::balanced, 1280};
    case ClipQuality::high: return {Quality::high, 1920};
  }
  // Reached only by a value outside the enumerators; it gets the defaults of ClipPlan.
  return {};
}

CaptureSize clipFrameSize(int width, int height, double devicePixelRatio, ClipQuality quality,
                          int maxTextureSize) {
  const ClipPlan plan = clipPlan(quality);
  const int bound = std::min(plan.longestSide, std::max(1, maxTextureSize));
  CaptureSize size = captureSize(width, height, drawingPixelRatio(devicePixelRatio, plan.frames), 1, bound);
  // Clearing the lowest bit rounds down to even: 1366 × 768 bounded to 1280 gives 1280 × 719, then
  // 1280 × 718. A side of 1 would become 0, hence the floor of 2.
  size.buffer.width = std::max(2, size.buffer.width & ~1);
  size.buffer.height = std::max(2, size.buffer.height & ~1);
  return size;
}

}  // namespace molvar
