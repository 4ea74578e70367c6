// Frames for video clips: the capture's drawing at a bounded size, without its PNG encoding and without
// redrawing the screen after every frame, since a clip draws many in a row.
#include <algorithm>

#include "render/render_stage.h"

namespace molvar {

CaptureSize RenderStage::clipSize() const {
  if (width_ <= 0 || height_ <= 0) return {};
  const int bound = std::min(kClipLongestSide, Renderer::maxTextureSize());
  CaptureSize size = captureSize(width_, height_, pixelRatio_, 1, bound);
  size.buffer.width = std::max(2, size.buffer.width & ~1);
  size.buffer.height = std::max(2, size.buffer.height & ~1);
  return size;
}

QImage RenderStage::drawClipFrame(const CaptureSize& size, std::string& reason) {
  if (lost_ || disposed_ || !lighting_) {
    reason = "the drawing context is lost";
    return {};
  }
  finishLoading();
  const ScreenState screen = enterCaptureSize(size);
  QImage frame;
  try {
    frame = drawCapture(reason, true);
  } catch (const std::exception& error) {
    reason = std::string("the clip ran out of resources: ") + error.what();
    frame = {};
  }
  restoreScreen(screen);
  return frame;
}

}  // namespace molvar
