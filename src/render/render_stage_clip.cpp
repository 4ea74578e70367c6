// Frames for video clips: the capture's drawing at a bounded size, without its PNG encoding and without
// redrawing the screen after every frame, since a clip draws many in a row.
#include <algorithm>

#include "render/logic/lighting.h"
#include "render/render_stage.h"

namespace molvar {

CaptureSize RenderStage::clipSize(std::optional<ClipQuality> quality) const {
  if (width_ <= 0 || height_ <= 0) return {};
  if (quality) return clipFrameSize(width_, height_, deviceRatio_, *quality, Renderer::maxTextureSize());
  const int bound = std::min(kClipLongestSide, Renderer::maxTextureSize());
  CaptureSize size = captureSize(width_, height_, pixelRatio_, 1, bound);
  size.buffer.width = std::max(2, size.buffer.width & ~1);
  size.buffer.height = std::max(2, size.buffer.height & ~1);
  return size;
}

QImage RenderStage::drawClipFrame(const CaptureSize& size, std::string& reason,
                                  std::optional<ClipQuality> quality) {
  if (lost_ || disposed_ || !lighting_) {
    reason = "the drawing context is lost";
    return {};
  }
  finishLoading();
  const ScreenState screen = enterCaptureSize(size);
  // The clip's preset decides the chain and the shadow map for its frames alone; its shadow map is one of
  // the clip's own targets, so neither it nor the screen's is made anew from frame to frame.
  const std::optional<Preferences> windowPrefs = prefs_;
  if (quality) {
    Preferences prefs = prefs_.value_or(defaultPreferences());
    prefs.quality = clipPlan(*quality).frames;
    prefs_ = prefs;
    renderer_.setShadowLevel(shadowLevel(prefs.quality, prefs.shadows));
  }
  QImage frame;
  try {
    frame = drawCapture(reason, true);
  } catch (const std::exception& error) {
    reason = std::string("the clip ran out of resources: ") + error.what();
    frame = {};
  }
  prefs_ = windowPrefs;
  if (quality) {
    renderer_.setShadowLevel(windowPrefs ? shadowLevel(windowPrefs->quality, windowPrefs->shadows)
                                         : shadowLevel(Quality::high, 1));
  }
  restoreScreen(screen);
  return frame;
}

}  // namespace molvar
