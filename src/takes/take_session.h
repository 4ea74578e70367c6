// Takes on a sandbox controller: recording the session it runs, and the final document of a take played
// on it.
#pragma once

#include <memory>

#include "controller/sandbox_controller.h"
#include "scene/storage/result.h"
#include "takes/take_player.h"
#include "takes/take_recorder.h"

namespace molvar {

// A take being recorded of a controller's world. Starting rebuilds the world from the live scene as a
// stored document holds it (poses, velocities and bonds as they are; the undo history stays), because only
// a world built from a document can be built again alike elsewhere. Ending takes the journal off.
class TakeSession {
 public:
  // Nothing when the live scene would not read back as a document (the reason of the validator).
  static Result<std::shared_ptr<TakeSession>> start(SandboxController& controller);
  ~TakeSession();
  TakeSession(const TakeSession&) = delete;
  TakeSession& operator=(const TakeSession&) = delete;

  // The take up to now, ending with the scene's settings as they are now; recording stops.
  Take finish();
  bool recording() const { return recording_; }
  const TakeRecorder& recorder() const { return *recorder_; }

 private:
  TakeSession(SandboxController& controller, SceneDocument start);
  void detach();

  SandboxController& controller_;
  std::unique_ptr<TakeRecorder> recorder_;
  bool recording_ = true;
};

// The take's camera on the controller's viewport.
class ControllerViewer : public TakeViewer {
 public:
  explicit ControllerViewer(SandboxController& controller) : controller_(controller) {}
  void view(const SceneCamera& camera) override { controller_.viewFrom(camera); }

 private:
  SandboxController& controller_;
};

// The document a take played on the controller ends in.
SceneDocument takeEndDocument(const SandboxController& controller, const Take& take);

}  // namespace molvar
