/*
 * Runs a recording on a controller: start makes a checked document of the live scene, the
 * constructor rebuilds the world from it and sets the journal, and detach, shared by finish and
 * the destructor, takes the journal off. The session holds the controller by reference, so the
 * controller object must outlive it.
 */
#include "takes/take_session.h"

#include <nlohmann/json.hpp>

#include "base/version.h"
#include "scene/scene_json.h"
#include "scene/storage/validate_scene.h"

namespace molvar {

Result<std::shared_ptr<TakeSession>> TakeSession::start(SandboxController& controller) {
  using R = Result<std::shared_ptr<TakeSession>>;
  // Read back as a take file's reader will read it, so the world the take starts from is the one its
  // start document builds, bit for bit.
  auto start = validateScene(nlohmann::json::parse(toJson(controller.live()).dump()));
  // A refused scene returns here, before the world is touched.
  if (!start) return R::failure(start.reason());
  return R::success(std::shared_ptr<TakeSession>(new TakeSession(controller, std::move(start).value())));
}

TakeSession::TakeSession(SandboxController& controller, SceneDocument start) : controller_(controller) {
  // The recorder calls the view function long after this constructor returns, so it holds its own
  // pointer to the controller.
  const SandboxController* viewed = &controller;
  controller.act([&](PhysicsWorld& world) {
    const PhysicsSettings kept = world.settings();
    world.replaceWorld(start.pieces, start.bonds, start.gravity);
    world.setPlaying(kept.playing);
    world.setRate(kept.rate);
    recorder_ = std::make_unique<TakeRecorder>(std::move(start), std::string(kVersion),
                                               [viewed] { return viewed->render().camera().read(); });
    // Set last, so the rebuild above does not enter the take as a change.
    world.setJournal(recorder_.get());
  });
}

TakeSession::~TakeSession() { detach(); }

void TakeSession::detach() {
  if (!recording_) return;
  recording_ = false;
  // Another journal may have taken this one's place, and that one must stay.
  if (!controller_.disposed() && controller_.physics().journal() == recorder_.get()) {
    controller_.act([](PhysicsWorld& world) { world.setJournal(nullptr); });
  }
}

Take TakeSession::finish() {
  detach();
  return recorder_->finish(controller_.live());
}

SceneDocument takeEndDocument(const SandboxController& controller, const Take& take) {
  return takeDocument(controller.live(), take.end);
}

}  // namespace molvar
