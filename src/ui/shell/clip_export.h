// The interface's side of a replay clip: draws a few frames on every display frame (on the interface
// thread, with the viewport's GL context current) while the encoder works on its own thread, reports its
// progress, and ends with the file in place or nothing written.
#pragma once

#include <QObject>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QString>

#include "scene/types.h"
#include "stage/replay_clip.h"

namespace molvar::shell {

// How long a clip still takes, in seconds, from the share of its work done and the time that took (ms):
// nothing until enough of it is done for the rate to say something.
std::optional<double> clipSecondsLeft(double share, double elapsedMs);

// "about 12 s left", "about 3 min left" in the language; for nothing, that the time is being worked out.
QString clipTimeLeftText(std::optional<double> seconds, Language language);

// How far a clip has come, and its estimate of the time left.
struct ClipProgress {
  double share = 0;
  std::optional<double> secondsLeft;
};

class ClipExport : public QObject {
  Q_OBJECT

 public:
  // `nowMs` is the clock the time left is reckoned on (ms on one monotonic clock).
  explicit ClipExport(std::function<double()> nowMs);
  ~ClipExport() override;  // cancels a clip still being written
  // Runs `work` with the viewport's context current and the controller, while there is one.
  using WithController = std::function<void(const std::function<void(SandboxController&)>&)>;

  // Starts the clip into `path`, drawn on `stage`; false, with `error` set, when it cannot start (also
  // without a stage).
  bool start(WithController withController, RenderStage* stage, const std::filesystem::path& path,
             ClipQuality quality, std::string& error);
  bool running() const { return clip_ != nullptr; }
  double progress() const { return clip_ ? clip_->progress() : 0; }
  ClipProgress state() const;
  void cancel();

  static constexpr int kFramesPerTurn = 3;

 signals:
  void progressed(const ClipProgress& progress);
  // The clip is complete (`ok`) or failed; after a cancel nothing is signalled.
  void finished(bool ok);

 private:
  void turn();
  void end(bool ok);
  void discard();

  std::function<double()> nowMs_;
  double startedMs_ = 0;
  WithController withController_;
  std::unique_ptr<ReplayClip> clip_;
  QTimer timer_;
};

}  // namespace molvar::shell
