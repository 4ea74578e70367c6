// Start-up with its retry, teardown, the window-closing handler and the draft.
// The render stage brings libepoxy, whose GL header must come before any of Qt's.
#include "controller/stage/stage_viewport.h"

#include <QDebug>
#include <QTimer>

#include "scene/builders/scenarios.h"
#include "scene/storage/atomic_file.h"
#include "scene/storage/json_input.h"
#include "scene/storage/validate_scene.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/gl_probe.h"
#include "ui/shell/viewport_frame.h"
#include "ui/shell/stage_view.h"
#include "ui/text/text_catalogue.h"

namespace molvar::shell {

namespace {

// A stored draft that the validator refuses is kept here, beside the store, before anything else is
// written under the draft's key: the user's scene may still be recovered from it by hand.
constexpr std::string_view kRefusedDraftFile = "molvar-draft.refused.json";

std::unique_ptr<Viewport> makeStageViewport(StageView& view, std::string& error) {
  StageView* host = &view;
  auto viewport = StageViewport::create(
      view.assetSource(),
      [host] {
        return HostSize{static_cast<double>(host->width()), static_cast<double>(host->height()),
                        host->devicePixelRatioF()};
      },
      error);
  if (viewport) view.attachStage(*viewport);
  return viewport;
}

}  // namespace

SceneDocument AppShell::initialScene() {
  if (prefs_.autoSave) {
    keepRefusedDraftAside();
    if (auto draft = storage_.loadDraft()) {
      activeScenario_.reset();
      return std::move(*draft);
    }
  }
  activeScenario_ = std::string("intro");
  return makeScene(Scenario::intro, lookupText("intro", prefs_.language));
}

void AppShell::startUp() {
  startFailed_ = false;
  tornDown_ = false;
  // The physics engine needs no asynchronous preparation here; the viewport host must have its drawing
  // surface before the controller can be made on it.
  if (!viewport_->stageMounted()) {
    failStart("this desktop gives no OpenGL 3.3 core context");
    return;
  }
  if (stage().surfaceFailed()) {
    failStart("no OpenGL 3.3 context for the viewport");
    return;
  }
  if (!stage().surfaceReady()) {
    render();
    return;
  }
  stage().setViewportFactory(makeStageViewport);
  const SceneDocument initial = initialScene();
  std::string error;
  auto updateUI = [this](const SandboxStatus& status) { receiveStatus(status); };
  auto alert = [this](std::string_view key) { showToast(key); };
  std::unique_ptr<SandboxController> made;
  stage().withContext([&] {
    made = options_.controllerFactory
               ? options_.controllerFactory(stage(), initial, prefs_, updateUI, alert, error)
               : SandboxController::create(stage(), initial, prefs_, updateUI, alert, error);
  });
  if (tornDown_) return;
  if (!made) {
    currentStatus_.reset();
    failStart(error.c_str());
    return;
  }
  controller_ = std::move(made);
  closingHandlerArmed_ = true;
  restartAutosave();
  withController([](SandboxController& c) { c.status(); });
  render();
  if (pendingFile_) {
    const std::filesystem::path file = *pendingFile_;
    pendingFile_.reset();
    openSceneFile(file);
  }
}

bool AppShell::mountStageIfDrawable() {
  if (viewport_->stageMounted()) return true;
  const bool drawable = options_.probeOpenGl ? options_.probeOpenGl() : openGl33Available();
  if (drawable) viewport_->mountStage();
  return drawable;
}

void AppShell::failStart(const char* reason) {
  qWarning("Molvar could not start the 3D studio: %s", reason);
  startFailed_ = true;
  render();
  emit startFailure();
}

void AppShell::teardown() {
  cancelClip();
  tornDown_ = true;
  closingHandlerArmed_ = false;
  autosaveTimer_->stop();
  if (controller_) {
    std::unique_ptr<SandboxController> going = std::move(controller_);
    stage().withContext([&] {
      going->dispose();
      going.reset();
    });
    stage().detachStage();
  }
  currentStatus_.reset();
}

void AppShell::retry() {
  teardown();
  ++startAttempt_;
  // The desktop may have gained its OpenGL since (a driver installed, a session moved to another GPU).
  mountStageIfDrawable();
  startUp();
}

void AppShell::aboutToClose() {
  if (closed_) return;
  closed_ = true;
  if (closingHandlerArmed_ && prefs_.autoSave) storeDraftNow();
  teardown();
}

void AppShell::storeDraftNow() {
  if (!controller_ || draftProtected_) return;
  SceneDocument live;
  withController([&](SandboxController& c) { live = c.live(); });
  if (const Status stored = storage_.storeDraft(live); !stored) {
    qInfo("draft not stored: %s", stored.reason().c_str());
  }
}

void AppShell::keepRefusedDraftAside() {
  if (draftSetAside_ || draftProtected_) return;
  const StoredText stored = storage_.store().read(std::string(storageKeyPrefix) + std::string(kDraftKey));
  if (stored.state != StoredState::present) return;
  const auto parsed = parseUntrustedJson(stored.text);
  const auto validated = parsed ? validateScene(*parsed) : Result<SceneDocument>::failure(parsed.reason());
  if (validated) return;
  const std::filesystem::path aside = options_.storeFolder / kRefusedDraftFile;
  if (const Status kept = writeFileAtomically(aside, stored.text); !kept) {
    // With nowhere to keep it, the refused draft stays where it is: autosave leaves it alone this run.
    draftProtected_ = true;
    qWarning("the stored draft is refused (%s) and could not be kept aside; autosave is held back",
             validated.reason().c_str());
    return;
  }
  draftSetAside_ = true;
  qWarning("the stored draft is refused (%s); it is kept as %s", validated.reason().c_str(),
           aside.string().c_str());
}

}  // namespace molvar::shell
