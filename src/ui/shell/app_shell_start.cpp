// Start-up with its retry, teardown and the window-closing handler.
// The render stage brings libepoxy, whose GL header must come before any of Qt's.
#include "stage/stage_viewport.h"

#include <QDebug>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "log/log_categories.h"
#include "scene/builders/scenarios.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/gl_probe.h"
#include "ui/shell/stage_view.h"
#include "ui/shell/viewport_frame.h"
#include "ui/text/text_catalogue.h"

namespace molvar::shell {

namespace {

// Makes the viewport on the given view and attaches it there; on failure it returns null with the
// reason in `error` and attaches nothing. The caller owns the result. The size callback keeps a
// pointer to the view and reads it at each call, so it follows resizing and a move to a screen of
// another pixel ratio, and the view must outlive the viewport.
std::unique_ptr<Viewport> makeStageViewport(StageView& view, std::string& error) {
  StageView* host = &view;
  auto viewport = StageViewport::create(
      view.assetSource(),
      [host] {
        return HostSize{static_cast<double>(host->width()), static_cast<double>(host->height()),
                        host->devicePixelRatioF()};
      },
      error, RenderStage::Start::firstFrameFirst);
  if (viewport) view.attachStage(*viewport);
  return viewport;
}

}  // namespace

// Also settles activeScenario_: a restored draft belongs to no scenario, while the fallback marks
// the intro as active. With autosave off a stored draft is not even asked for.
SceneDocument AppShell::initialScene() {
  if (prefs_.current().autoSave) {
    if (auto draft = drafts_->startingDraft()) {
      activeScenario_.reset();
      return std::move(*draft);
    }
  }
  activeScenario_ = std::string("intro");
  return makeScene(Scenario::intro, lookupText("intro", prefs_.current().language));
}

void AppShell::startUp() {
  startFailed_ = false;
  // Cleared here so that the check after the controller is made reacts only to a teardown during
  // this run, not to the one retry() has just done.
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
  // Not ready is not a failure: the window is drawn without a controller or an error, and only a
  // run that finds the surface ready goes on.
  if (!stage().surfaceReady()) {
    render();
    return;
  }
  stage().setViewportFactory(makeStageViewport);
  // Comes before the controller is made, because prefs_.current() is handed to it below and should
  // already hold the suitable quality.
  chooseQuality();
  const SceneDocument initial = initialScene();
  std::string error;
  auto updateUI = [this](const SandboxStatus& status) { receiveStatus(status); };
  auto alert = [this](std::string_view key) { showToast(key); };
  std::unique_ptr<SandboxController> made;
  stage().withContext([&] {
    made = options_.controllerFactory
               ? options_.controllerFactory(stage(), initial, prefs_.current(), updateUI, alert, error)
               : SandboxController::create(stage(), initial, prefs_.current(), updateUI, alert, error);
  });
  if (tornDown_) return;
  if (!made) {
    // The maker was given the status setter, so a status may have arrived before it failed.
    // Dropping it keeps the regions from showing a scene that has no controller.
    currentStatus_.reset();
    failStart(error.c_str());
    return;
  }
  controller_ = std::move(made);
  closingHandlerArmed_ = true;
  // The keys start on the viewport, so Space plays at once (not the first button in the tab order).
  stage().setFocus(Qt::OtherFocusReason);
  // Needs controller_ in place, as autosave is told whether one exists.
  restartAutosave();
  withController([](SandboxController& c) { c.status(); });
  render();
  qCDebug(logShell, "the 3D studio is running");
  if (pendingFile_) {
    const std::filesystem::path file = *pendingFile_;
    // Emptied before opening, so the file is opened once and a later retry does not load it again.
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
  qCWarning(logShell, "Molvar could not start the 3D studio: %s", reason);
  startFailed_ = true;
  render();
  emit startFailure();
}

// What depends on the controller stops first: the clip, the takes and the draft keeper. It can
// also run with no controller, as after a failed start.
void AppShell::teardown() {
  cancelClip();
  takes_->controllerGoing();
  tornDown_ = true;
  closingHandlerArmed_ = false;
  drafts_->stop();
  if (controller_) {
    // Moved out of the member first, so controller() already answers null while the old one is
    // disposed. Disposal and destruction both happen with the context current, since its drawing
    // resources belong to that context.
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
  // The desktop may have gained its OpenGL since (a driver installed, a session moved to another GPU).
  mountStageIfDrawable();
  startUp();
}

void AppShell::aboutToClose() {
  if (closed_) return;
  closed_ = true;
  // Has to come before teardown(), which takes the live scene away. If the user chose to close
  // despite a failed store, closingDraftStored_ is false and the store is tried once more here.
  if (closingHandlerArmed_ && prefs_.current().autoSave && !closingDraftStored_) drafts_->storeNow();
  teardown();
}

bool AppShell::mayClose() {
  // A close that was refused earlier does not count: the scene may have changed since.
  closingDraftStored_ = false;
  if (closed_ || !closingHandlerArmed_ || !prefs_.current().autoSave || !controller_) return true;
  if (drafts_->storeNow()) {
    closingDraftStored_ = true;
    return true;
  }
  return options_.confirmCloseWithoutDraft ? options_.confirmCloseWithoutDraft() : askCloseWithoutDraft();
}

bool AppShell::askCloseWithoutDraft() {
  const Language language = prefs_.current().language;
  const QString title = fromUtf8(lookupText("unsavedTitle", language));
  QMessageBox box(QMessageBox::Warning, title, fromUtf8(lookupText("unsavedBody", language)),
                  QMessageBox::NoButton, window());
  box.setAccessibleName(title);
  QPushButton* close =
      box.addButton(fromUtf8(lookupText("closeAnyway", language)), QMessageBox::DestructiveRole);
  close->setAccessibleName(close->text());
  QPushButton* keep = box.addButton(fromUtf8(lookupText("keepOpen", language)), QMessageBox::RejectRole);
  keep->setAccessibleName(keep->text());
  // Enter and Escape both keep the window open; only a click on the other button returns true.
  box.setDefaultButton(keep);
  box.setEscapeButton(keep);
  box.exec();
  return box.clickedButton() == close;
}

}  // namespace molvar::shell
