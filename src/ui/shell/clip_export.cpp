#include "ui/shell/clip_export.h"

#include <QDebug>

#include <algorithm>
#include <cmath>

#include "log/log_categories.h"
#include "ui/text/qt_text.h"

namespace molvar::shell {

namespace {

// Below these the first frames' cost (the encoder opening, the chain made) would skew the rate.
constexpr double kEstimateShare = 0.03;
constexpr double kEstimateMs = 1000;
constexpr double kSecondsPerMinute = 60;

}  // namespace

std::optional<double> clipSecondsLeft(double share, double elapsedMs) {
  if (!(share >= kEstimateShare) || !(elapsedMs >= kEstimateMs)) return std::nullopt;
  if (share >= 1) return 0.0;
  return elapsedMs / share * (1 - share) / 1000;
}

QString clipTimeLeftText(std::optional<double> seconds, Language language) {
  if (!seconds) return catalogueText("clipTimeEstimating", language);
  // Whole seconds rounded up, so the last moments read "about 1 s" rather than nothing; minutes above.
  const double whole = std::max(1.0, std::ceil(*seconds));
  if (whole < kSecondsPerMinute) {
    return catalogueText("clipSecondsLeft", language).arg(static_cast<int>(whole));
  }
  return catalogueText("clipMinutesLeft", language)
      .arg(static_cast<int>(std::lround(whole / kSecondsPerMinute)));
}

ClipExport::ClipExport(std::function<double()> nowMs) : nowMs_(std::move(nowMs)) {}

ClipProgress ClipExport::state() const {
  if (!clip_) return {};
  const double share = clip_->progress();
  return {share, clipSecondsLeft(share, nowMs_() - startedMs_)};
}

bool ClipExport::start(WithController withController, RenderStage* stage, const std::filesystem::path& path,
                       ClipQuality quality, std::string& error) {
  if (clip_) {
    error = "a clip is already being written";
    return false;
  }
  withController_ = std::move(withController);
  error = "no render stage";
  if (!stage) return false;
  withController_([&](SandboxController& controller) {
    error.clear();
    clip_ = ReplayClip::start(controller, *stage, path.string(), error, quality);
  });
  if (!clip_) return false;
  startedMs_ = nowMs_();
  connect(&timer_, &QTimer::timeout, this, &ClipExport::turn, Qt::UniqueConnection);
  // About one turn per display frame: a few frames drawn, and the window's own frame in between.
  timer_.start(16);
  emit progressed({});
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
  emit progressed(state());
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
