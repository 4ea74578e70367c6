/*
 * Turns the recorded replay into a video file, a few frames per call. Starting opens the encoder
 * and copies the replay; each advance then poses the scene, draws it and queues the picture for
 * the worker. The first failure is remembered, stops further drawing and is reported on finishing.
 * Finishing or cancelling closes the worker and puts the controller back where it was.
 */
#include "stage/replay_clip.h"

#include <QImage>

#include <algorithm>
#include <cstring>

#include "controller/clip_timeline.h"

namespace molvar {

// Copies row by row because a QImage may keep its rows longer than their pixels, while the result
// is packed. At 640 by 360, each row is 2560 bytes.
ClipImage clipImage(const QImage& frame) {
  const std::size_t row = static_cast<std::size_t>(frame.width()) * 4;
  ClipImage image(row * static_cast<std::size_t>(frame.height()));
  for (int y = 0; y < frame.height(); ++y) {
    std::memcpy(image.data() + row * static_cast<std::size_t>(y), frame.constScanLine(y), row);
  }
  return image;
}

ReplayClip::ReplayClip(SandboxController& controller, RenderStage& stage, std::unique_ptr<ClipWorker> worker)
    : controller_(controller), stage_(stage), worker_(std::move(worker)) {}

ReplayClip::~ReplayClip() { cancel(); }

std::unique_ptr<ReplayClip> ReplayClip::start(SandboxController& controller, RenderStage& stage,
                                              const std::string& path, std::string& error,
                                              std::optional<ClipQuality> quality) {
  // The checks and the opening of the encoder come before any change to the controller, so a
  // refused start leaves the view alone.
  const int count = clipFrameCount(controller.replay());
  if (count < 1) {
    error = "the replay holds fewer than two frames";
    return nullptr;
  }
  const CaptureSize size = stage.clipSize(quality);
  if (size.buffer.width < 2 || stage.lost()) {
    error = "the viewport cannot draw";
    return nullptr;
  }
  auto encoder = VideoEncoder::open(path, size.buffer.width, size.buffer.height, kClipFps, error);
  if (!encoder) return nullptr;
  std::unique_ptr<ReplayClip> clip(
      new ReplayClip(controller, stage, std::make_unique<ClipWorker>(std::move(encoder))));
  clip->replay_ = controller.replay();
  clip->size_ = size;
  clip->quality_ = quality;
  clip->count_ = count;
  // Must be read before seek(0) moves the index.
  clip->shownBefore_ = controller.replayIndex();
  // Showing a frame pauses the world and hands the meshes to the replay.
  controller.seek(0);
  return clip;
}

bool ReplayClip::advance(int budget, bool wait) {
  for (int i = 0; i < budget && next_ < count_ && failure_.empty(); ++i) {
    // Without `wait` a full queue ends the call early, with no failure, and the next call resumes
    // at the same frame.
    if (!wait && !worker_->hasRoom()) break;
    controller_.showPoses(clipPoses(replay_, clipFrameTime(replay_, static_cast<int>(next_))));
    std::string reason;
    const QImage frame = stage_.drawClipFrame(size_, reason, quality_);
    if (frame.isNull() || frame.width() != worker_->width() || frame.height() != worker_->height()) {
      failure_ = frame.isNull() ? reason : "a frame came out at the wrong size";
      break;
    }
    if (!worker_->push(clipImage(frame))) {
      failure_ = "the encoder stopped";
      break;
    }
    // Counts a frame only once the worker has accepted it.
    ++next_;
  }
  return next_ < count_ && failure_.empty();
}

double ReplayClip::progress() const {
  if (count_ == 0 || !worker_) return 1;
  // Each frame counts half when drawn and half when encoded: of 100 frames, 60 drawn and 40
  // encoded give 0.5.
  return 0.5 * static_cast<double>(next_ + worker_->encoded()) / static_cast<double>(count_);
}

bool ReplayClip::encoding() const { return worker_ && !worker_->failed() && worker_->encoded() < next_; }

void ReplayClip::abandon() {
  // Set before cancelling, so restoreView returns at once and never reaches the controller.
  restored_ = true;
  cancel();
}

// Closes the worker whatever the outcome, so a clip can be finished only once.
bool ReplayClip::finish(std::string& error) {
  if (!worker_) {
    error = "the clip is already closed";
    return false;
  }
  bool ok = false;
  if (!failure_.empty() || next_ < count_) {
    error = failure_.empty() ? "the clip is not fully drawn" : failure_;
    worker_->cancel();
  } else {
    ok = worker_->finish(error);
  }
  worker_.reset();
  restoreView();
  return ok;
}

// Can be repeated, also after finish: the worker is gone and the view is restored only once.
void ReplayClip::cancel() {
  if (worker_) worker_->cancel();
  worker_.reset();
  restoreView();
}

void ReplayClip::restoreView() {
  if (restored_) return;
  restored_ = true;
  stage_.releaseOffscreen();
  controller_.seek(shownBefore_);
}

}  // namespace molvar
