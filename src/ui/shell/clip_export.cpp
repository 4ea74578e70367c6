#include "ui/shell/clip_export.h"

#include <QDebug>

#include "log/log_categories.h"

namespace molvar::shell {

bool ClipExport::start(WithController withController, RenderStage* stage, const std::filesystem::path& path,
                       std::string& error) {
  if (clip_) {
    error = "a clip is already being written";
    return false;
  }
  withController_ = std::move(withController);
  error = "no render stage";
  if (!stage) return false;
  withController_([&](SandboxController& controller) {
    error.clear();
    clip_ = ReplayClip::start(controller, *stage, path.string(), error);
  });
  if (!clip_) return false;
  connect(&timer_, &QTimer::timeout, this, &ClipExport::turn, Qt::UniqueConnection);
  // About one turn per display frame: a few frames drawn, and the window's own frame in between.
  timer_.start(16);
  emit progressed(0);
  return true;
}

void ClipExport::turn() {
  if (!clip_) return;
  bool drawing = false;
  bool reached = false;
  withController_([&](SandboxController&) {
    reached = true;
    drawing = clip_->advance(kFramesPerTurn);
  });
  if (!reached) {  // the controller has gone
    timer_.stop();
    clip_->abandon();
    clip_.reset();
    emit finished(false);
    return;
  }
  emit progressed(clip_->progress());
  // Done drawing: finish once the encoder has caught up, so the interface never waits on more than the
  // encoder's last few frames.
  if (drawing || clip_->encoding()) return;
  end(clip_->drawn() == clip_->frameCount());
}

void ClipExport::end(bool drawnWhole) {
  timer_.stop();
  std::string error;
  bool ok = false;
  withController_([&](SandboxController&) { ok = drawnWhole && clip_->finish(error); });
  if (!ok) {
    qCInfo(logCapture, "clip failed: %s", error.c_str());
    discard();
  } else {
    clip_.reset();
  }
  emit finished(ok);
}

ClipExport::~ClipExport() { cancel(); }

void ClipExport::cancel() {
  if (!clip_) return;
  timer_.stop();
  discard();
}

// A clip that will not be finished leaves no file: stopped with the context current while the controller is
// there, abandoned without it once it has gone.
void ClipExport::discard() {
  bool reached = false;
  withController_([&](SandboxController&) {
    reached = true;
    clip_->cancel();
  });
  if (!reached) clip_->abandon();
  clip_.reset();
}

}  // namespace molvar::shell
