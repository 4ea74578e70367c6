// The interface's side of a replay clip: draws a few frames on every display frame (on the interface
// thread, with the viewport's GL context current) while the encoder works on its own thread, reports its
// progress, and ends with the file in place or nothing written.
#pragma once

#include <QObject>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "stage/replay_clip.h"

namespace molvar::shell {

class ClipExport : public QObject {
  Q_OBJECT

 public:
  ClipExport() = default;
  ~ClipExport() override;  // cancels a clip still being written
  // Runs `work` with the viewport's context current and the controller, while there is one.
  using WithController = std::function<void(const std::function<void(SandboxController&)>&)>;

  // Starts the clip into `path`, drawn on `stage`; false, with `error` set, when it cannot start (also
  // without a stage).
  bool start(WithController withController, RenderStage* stage, const std::filesystem::path& path,
             std::string& error);
  bool running() const { return clip_ != nullptr; }
  double progress() const { return clip_ ? clip_->progress() : 0; }
  void cancel();

  static constexpr int kFramesPerTurn = 3;

 signals:
  void progressed(double share);
  // The clip is complete (`ok`) or failed; after a cancel nothing is signalled.
  void finished(bool ok);

 private:
  void turn();
  void end(bool ok);
  void discard();

  WithController withController_;
  std::unique_ptr<ReplayClip> clip_;
  QTimer timer_;
};

}  // namespace molvar::shell
