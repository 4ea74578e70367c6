// A video clip of the replay buffer: 30 frames a second across the recorded span, each in-between
// moment drawn with interpolated poses through the render stage, encoded on a worker thread. The caller
// keeps the GL context current around `advance` and calls it until it answers false, a few frames per
// display frame, so the interface stays responsive.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "controller/controller_records.h"
#include "controller/sandbox_controller.h"
#include "render/render_stage.h"
#include "render/video/clip_worker.h"

namespace molvar {

// The interface's texts for a clip's end.
inline constexpr std::string_view kClipSavedText = "clipSaved";
inline constexpr std::string_view kClipFailedText = "clipFailed";
// The program's clip module is missing or broken: no clip can be made until Molvar is reinstalled.
inline constexpr std::string_view kClipModuleMissingText = "clipModuleMissing";

// A frame as drawn by the stage (RGBA, bottom row first) as the worker takes it.
ClipImage clipImage(const QImage& frame);

class ReplayClip {
 public:
  // Starts a clip of the controller's replay into `path`; nothing, with `error` set, with fewer than two
  // recorded frames or when the file or the encoder cannot be opened. The controller shows the replay
  // while the clip is drawn.
  // Its frames are drawn at `quality` (nothing: as the window draws them).
  static std::unique_ptr<ReplayClip> start(SandboxController& controller, RenderStage& stage,
                                           const std::string& path, std::string& error,
                                           std::optional<ClipQuality> quality = std::nullopt);
  ~ReplayClip();  // cancels an unfinished clip
  ReplayClip(const ReplayClip&) = delete;
  ReplayClip& operator=(const ReplayClip&) = delete;

  // Draws up to `budget` frames, fewer when the encoder's queue is full (or all of them, waiting for the
  // encoder, with `wait`). True while frames remain to be drawn; false once all are drawn or one failed.
  bool advance(int budget, bool wait = false);
  int frameCount() const { return static_cast<int>(count_); }
  int drawn() const { return static_cast<int>(next_); }
  double progress() const;  // 0 to 1, drawing and encoding together
  // Whether the encoder still works on frames already drawn (and has not failed).
  bool encoding() const;
  // Completes the file after the last frame; false, with `error` set and no file left, on any failure.
  bool finish(std::string& error);
  void cancel();
  // Stops the encoder and removes its file without touching the controller, which has gone.
  void abandon();

 private:
  ReplayClip(SandboxController& controller, RenderStage& stage, std::unique_ptr<ClipWorker> worker);
  void restoreView();

  SandboxController& controller_;
  RenderStage& stage_;
  std::unique_ptr<ClipWorker> worker_;
  std::vector<ReplayFrame> replay_;  // a copy: the clip shows the buffer as it was when it started
  CaptureSize size_;
  std::optional<ClipQuality> quality_;
  long long count_ = 0;
  long long next_ = 0;
  std::string failure_;
  int shownBefore_ = -1;
  bool restored_ = false;
};

}  // namespace molvar
