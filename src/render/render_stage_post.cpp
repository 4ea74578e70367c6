// The RenderStage's post-processing chain (configurePost, sizeComposer) and its image capture.
#include <QBuffer>
#include <QColorSpace>
#include <QImage>
#include <QImageWriter>

#include <cmath>
#include <exception>

#include "render/render_stage.h"

namespace molvar {
namespace {

// Encoding a 3200 × 1800 frame at zlib's default level takes most of a second; a lighter level costs a
// few per cent of size and keeps a capture quick. Qt maps a quality q to level (100 − q) × 9 / 91.
constexpr int kPngQuality = 70;

// Reads every pending GL error; whether `wanted` was among them.
bool glErrorsInclude(GLenum wanted) {
  bool found = false;
  for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) found |= error == wanted;
  return found;
}

CaptureResult failed(std::string reason) {
  CaptureResult result;
  result.failure = std::move(reason);
  return result;
}

// Runs a function when the scope ends however it ends: the capture's restoration of the screen.
template <typename F>
class Finally {
 public:
  explicit Finally(F f) : f_(std::move(f)) {}
  ~Finally() { f_(); }
  Finally(const Finally&) = delete;
  Finally& operator=(const Finally&) = delete;

 private:
  F f_;
};

// The frame as read back (rows bottom-up, RGB: the surface is opaque) as the bytes of a PNG file. The
// rows are turned in place, so a large capture holds no second copy of its pixels.
CaptureResult encodePng(QImage readBack) {
  QImage image = std::move(readBack).mirrored();
  image.setColorSpace(QColorSpace::SRgb);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "png");
  writer.setQuality(kPngQuality);
  if (image.isNull() || !writer.write(image) || bytes.isEmpty())
    return failed("the PNG encoder gave no image");
  CaptureResult result;
  result.png.assign(bytes.begin(), bytes.end());
  result.width = image.width();
  result.height = image.height();
  return result;
}

}  // namespace

// --- Chain --------------------------------------------------------------------------------------------

template <typename Pass>
bool RenderStage::makePass(std::unique_ptr<Pass>& pass) {
  std::string error;
  pass = Pass::create(error);
  if (pass) return true;
  postError_ = error;
  return false;
}

bool RenderStage::makeComposer() {
  if (!makePass(grade_)) return false;
  composer_ = std::make_unique<PostComposer>();
  composer_->append(*grade_);
  sizeComposer();
  return true;
}

bool RenderStage::configurePost() {
  const PostPlan plan = planPost(prefs_, camera_.mode());
  // A chain that could not be built (a driver that refuses a program) leaves the frame drawn directly.
  if (!plan.chain() || !postError_.empty() || lost_) {
    if (ao_) ao_->enabled = false;
    if (bokeh_) bokeh_->enabled = false;
    return false;
  }
  if (!composer_ && !makeComposer()) return false;
  if (plan.ao && !ao_) {
    if (!makePass(ao_)) return false;
    ao_->resolutionScale = plan.aoScale;
    composer_->insert(*ao_, nullptr);
    sizeComposer();
  }
  if (plan.bokeh && !bokeh_) {
    if (!makePass(bokeh_)) return false;
    composer_->insert(*bokeh_, ao_.get());
    sizeComposer();
  }
  if (ao_) {
    ao_->enabled = plan.ao;
    if (ao_->resolutionScale != plan.aoScale) {
      ao_->resolutionScale = plan.aoScale;
      sizeComposer();
    }
  }
  grade_->enabled = plan.grade;
  if (bokeh_) {
    bokeh_->enabled = plan.bokeh;
    // The point that the cinema camera circles stays sharp.
    if (plan.bokeh) bokeh_->focus = glm::length(camera_.orbit().target - camera_.camera().position);
  }
  return true;
}

void RenderStage::sizeComposer() {
  if (composer_ && !lost_) composer_->setSize(buffer_);
}

// --- Capture ------------------------------------------------------------------------------------------

RenderStage::OverlayVisibility RenderStage::hideOverlays() {
  const OverlayVisibility saved{gizmoVisible_, gridVisible_,    ghostVisible_,   arrowVisible_,
                                debugVisible_, contactVisible_, outlinesVisible_};
  gizmoVisible_ = gridVisible_ = ghostVisible_ = arrowVisible_ = false;
  debugVisible_ = contactVisible_ = outlinesVisible_ = false;
  return saved;
}

void RenderStage::showOverlays(const OverlayVisibility& saved) {
  gizmoVisible_ = saved.gizmo;
  gridVisible_ = saved.grid;
  ghostVisible_ = saved.ghost;
  arrowVisible_ = saved.arrow;
  debugVisible_ = saved.debug;
  contactVisible_ = saved.contact;
  outlinesVisible_ = saved.outlines;
}

RenderStage::ScreenState RenderStage::enterCaptureSize(const CaptureSize& size) {
  const ScreenState screen{pixelRatio_, buffer_, output_, hideOverlays()};
  if (!offscreen_ || offscreen_->size.width != size.buffer.width ||
      offscreen_->size.height != size.buffer.height) {
    offscreen_.reset();  // the old size's buffers go before the new ones take their room
    offscreen_ = std::make_unique<OffscreenTargets>();
    offscreen_->size = size.buffer;
  }
  renderer_.swapTargets(offscreen_->frame);
  if (composer_) composer_->swapBuffers(offscreen_->chain, ao_.get());
  pixelRatio_ = size.ratio;
  buffer_ = {size.buffer.width, size.buffer.height};
  output_ = buffer_;
  sizeComposer();  // notes the size; the buffers are the capture's
  // A zero step only rescales the sprites to the larger frame; the particles keep their state.
  particles_.update(0, 0, {0, 0, 0}, buffer_.height);
  dust_.upload(particles_);
  return screen;
}

// The screen's targets come back as they were, so its picture stays current and is not drawn again. A
// chain or pass first made during the capture comes back empty and is sized by the screen's next frame.
void RenderStage::restoreScreen(const ScreenState& screen) {
  showOverlays(screen.overlays);
  pixelRatio_ = screen.pixelRatio;
  buffer_ = screen.buffer;
  output_ = screen.output;
  if (offscreen_) {
    renderer_.swapTargets(offscreen_->frame);
    if (composer_) composer_->swapBuffers(offscreen_->chain, ao_.get());
  }
  particles_.update(0, 0, {0, 0, 0}, buffer_.height);
  dust_.upload(particles_);
}

CaptureResult RenderStage::capture(int scale) {
  if (lost_ || disposed_ || !lighting_) return failed("the drawing context is lost");
  if (scale != 1 && scale != 2) return failed("a capture scale is 1 or 2");
  if (width_ <= 0 || height_ <= 0) return failed("the viewport has no size yet");
  finishLoading();
  const CaptureSize size = captureSize(width_, height_, pixelRatio_, scale, Renderer::maxTextureSize());
  CaptureResult result;
  QImage frame;
  try {
    // The screen comes back on every way out, an exception included, and the capture's buffers go
    // before the image is encoded. An image above one pixel per screen pixel is smoothed by its size
    // and is drawn without multisampling.
    const ScreenState screen = enterCaptureSize(size);
    renderer_.supersampled = size.ratio > screen.pixelRatio;
    const Finally restore([&] {
      renderer_.supersampled = false;
      restoreScreen(screen);
      releaseOffscreen();
    });
    std::string reason;
    frame = drawCapture(reason, false);
    if (frame.isNull()) result = failed(reason);
  } catch (const std::exception& error) {
    return failed(std::string("the capture ran out of resources: ") + error.what());
  }
  if (frame.isNull()) return result;
  try {
    return encodePng(std::move(frame));
  } catch (const std::exception& error) {
    return failed(std::string("the capture ran out of resources: ") + error.what());
  }
}

QImage RenderStage::drawCapture(std::string& reason, bool alpha) {
  const TargetSize size = buffer_;
  glErrorsInclude(GL_NO_ERROR);  // forget earlier errors
  if (!offscreen_->output.framebuffer) offscreen_->output = gl::makeRenderbufferTarget(size);
  glBindFramebuffer(GL_FRAMEBUFFER, offscreen_->output.framebuffer.get());
  if (glGetError() == GL_OUT_OF_MEMORY ||
      glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    offscreen_->output = {};
    reason = "no drawing buffer of that size could be made";
    return {};
  }
  // Drawn without the camera shake: the image shows the camera where it stands.
  const GLuint screen = std::exchange(target, offscreen_->output.framebuffer.get());
  render();
  target = screen;
  const TargetSize drawn = renderer_.drawingSize();
  if (drawn.width != size.width || drawn.height != size.height || glErrorsInclude(GL_OUT_OF_MEMORY)) {
    reason = "the adapter could not draw a frame of that size";
    return {};
  }
  QImage image(size.width, size.height, alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
  if (image.isNull()) {
    reason = "no image of that size could be made";
    return {};
  }
  // Straight into the image's rows, which Qt aligns to four bytes as the pack alignment asks.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, offscreen_->output.framebuffer.get());
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, size.width, size.height, alpha ? GL_RGBA : GL_RGB, GL_UNSIGNED_BYTE, image.bits());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (glGetError() != GL_NO_ERROR) {
    reason = "the frame could not be read back";
    return {};
  }
  return image;
}

}  // namespace molvar
