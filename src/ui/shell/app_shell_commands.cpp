// The command table of the shell, the keyboard's actions and the Preferences.
// The render stage brings libepoxy, whose GL header must come before any of Qt's.
#include "render/render_stage.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QDebug>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QPushButton>
#include <QTimer>
#include <QTranslator>

#include "log/log_categories.h"
#include "render/logic/render_budget.h"
#include "scene/builders/scenarios.h"
#include "scene/storage/scene_file.h"
#include "ui/keys/sandbox_keys.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/inspector_frame.h"
#include "ui/shell/replay_popover.h"
#include "ui/shell/stage_view.h"
#include "ui/text/text_catalogue.h"
#include "ui/theme/motion.h"

namespace molvar::shell {

// Connects commands to their work and builds the keyboard last. Simulation commands go through
// withController, so they run with the drawing context current. Interface flags such as uiHidden_
// and replayOpen_ live in the shell and not in the controller's status, so the handlers that
// change them here call render() themselves.
void AppShell::setupCommands() {
  const auto on = [this](Command command, auto&& run) {
    connect(&commands_.action(command), &QAction::triggered, this, std::forward<decltype(run)>(run));
  };
  on(Command::togglePlay, [this] { togglePlay(); });
  on(Command::singleStep, [this] { withController([](SandboxController& c) { c.singleStep(); }); });
  on(Command::reset, [this] { withController([](SandboxController& c) { c.reset(); }); });
  on(Command::undo, [this] { withController([](SandboxController& c) { c.undo(); }); });
  on(Command::redo, [this] { withController([](SandboxController& c) { c.redo(); }); });
  on(Command::toastUndo, [this] {
    // The toast goes once its undo has run, so a second press on it cannot take back an older step
    // that the toast never spoke of.
    withController([](SandboxController& c) { c.undo(); });
    toasts_->dismiss();
  });
  on(Command::save, [this] { saveScene(false); });
  on(Command::capture, [this] { captureImage(1); });
  on(Command::hideUi, [this] {
    uiHidden_ = true;
    render();
  });
  on(Command::showUi, [this] {
    uiHidden_ = false;
    render();
  });
  on(Command::inspectorToggle, [this] {
    mobilePanelOpen_ = !mobilePanelOpen_;
    render();
  });
  on(Command::closeInspector, [this] {
    mobilePanelOpen_ = false;
    render();
  });
  on(Command::fullscreen, [this] { toggleFullscreen(); });
  on(Command::mute, [this] { toggleMute(); });
  on(Command::settings, [this] { emit dialogRequested(QStringLiteral("settings")); });
  on(Command::files, [this] { emit dialogRequested(QStringLiteral("files")); });
  on(Command::about, [this] { emit dialogRequested(QStringLiteral("about")); });
  on(Command::allScenarios, [this] { emit dialogRequested(QStringLiteral("library")); });
  on(Command::slow, [this] {
    withController([this](SandboxController& c) {
      // The choice rests on the rate last reported, not on a flag of its own. With a slow
      // preference of 0.25, a press at rate 1 sets 0.25 and the next press sees 0.25 < 1 and sets
      // 1. A rate of 0.5 set elsewhere also returns to 1. Before the first status the rate counts
      // as 1, so the press slows down.
      const double rate = currentStatus_ ? currentStatus_->rate : 1.0;
      c.setRate(rate < 1 ? 1.0 : prefs_.current().slow);
    });
  });
  on(Command::replay, [this] {
    replayOpen_ = !replayOpen_;
    render();
  });
  on(Command::replayPlayback, [this] { withController([](SandboxController& c) { c.toggleReplay(); }); });
  on(Command::resumeLive, [this] { withController([](SandboxController& c) { c.seek(-1); }); });
  on(Command::snapshot, [this] { takeSnapshot(); });
  on(Command::restoreSnapshot, [this] { withController([](SandboxController& c) { c.restoreSnapshot(); }); });
  on(Command::resumeFrame, [this] { withController([](SandboxController& c) { c.resumeFromFrame(); }); });
  on(Command::clip, [this] { saveClip(); });
  on(Command::clipCancel, [this] { cancelClip(); });
  on(Command::recordTake, [this] { takes_->toggleRecording(); });
  on(Command::continueTake, [this] { takes_->continueLive(); });
  on(Command::libraryToggle, [this] {
    libraryCollapsed_ = !libraryCollapsed_;
    render();
  });
  on(Command::retry, [this] { retry(); });

  // The hooks read controller_ and dialog_ at the moment a key arrives, not now. The same keyboard
  // therefore stays valid when retry() replaces the controller.
  keyboard_ = std::make_unique<ShellKeyboard>(
      *window(),
      ShellKeyboard::Hooks{[this] { return controller_ != nullptr; }, [this] { return dialog_.has_value(); },
                           [this](const KeyDecision& decision) { runKey(decision); }});
}

// --- Commands ---------------------------------------------------------------------------------------------

void AppShell::togglePlay() {
  unlockAudio();
  // A playing take gets the press first and the controller's play() is then not reached, so one
  // press never acts on both.
  if (takes_->playing()) {
    takes_->togglePause();
    return;
  }
  withController([](SandboxController& c) { c.play(); });
}

// The mode decides three interface flags together. Build shows the build tab and opens the narrow
// window's panel; cinema picks the scene tab, closes that panel and hides the interface; any other
// mode picks the scene tab, closes the panel and brings a hidden interface back.
void AppShell::changeMode(Mode mode) {
  withController([mode](SandboxController& c) { c.setMode(mode); });
  inspectorTab_ = mode == Mode::build ? InspectorTab::build : InspectorTab::scene;
  uiHidden_ = mode == Mode::cinema;
  mobilePanelOpen_ = mode == Mode::build;
  render();
}

// An unknown key, or a call while there is no controller, changes nothing. The scene is named in
// the current interface language when it is made, so a later change of language does not rename
// the document built here.
void AppShell::chooseScenario(const std::string& key) {
  const auto scenario = parseScenario(key);
  if (!scenario || !controller_) return;
  const SceneDocument document =
      makeScene(*scenario, lookupText(scenarioNameKey(*scenario), prefs_.current().language));
  bool replacedWork = false;
  withController([&](SandboxController& c) {
    // The switch to sandbox mode and the load share one withController call, so both run under the
    // same drawing context and the document arrives with the mode already set.
    c.setMode(Mode::sandbox);
    replacedWork = c.load(document);
  });
  activeScenario_ = key;
  inspectorTab_ = InspectorTab::scene;
  uiHidden_ = false;
  setDialog(std::nullopt);
  // load() reports whether it replaced work. Only then does the user get a toast about it.
  if (replacedWork) toasts_->show("sceneReplaced", true);
  render();
}

// Opens a document that belongs to no scenario. The deck lets go of its take before the controller
// loads, and activeScenario_ is cleared so that no scenario is shown as the source of this scene.
void AppShell::openDocument(const SceneDocument& document) {
  if (!controller_) return;
  takes_->release();
  bool replacedWork = false;
  withController([&](SandboxController& c) {
    c.setMode(Mode::sandbox);
    replacedWork = c.load(document);
  });
  activeScenario_.reset();
  inspectorTab_ = InspectorTab::scene;
  setDialog(std::nullopt);
  if (replacedWork) toasts_->show("sceneReplaced", true);
  render();
}

// There is a single waiting place: when two files arrive before the controller exists, the later
// one replaces the earlier, and startUp() opens it once it has a controller. After that, take
// files go to the deck and everything else is imported as a scene document.
void AppShell::openSceneFile(const std::filesystem::path& file) {
  if (!controller_) {
    pendingFile_ = file;
    return;
  }
  // The overload with an error code does not throw. A path that cannot be examined yields false
  // and is reported like a missing file.
  std::error_code error;
  if (!std::filesystem::exists(file, error)) {
    qCInfo(logStore, "scene file does not exist: %s", file.string().c_str());
    showToast("fileMissing");
    return;
  }
  // A take plays in the window from its start; a refused one says why and leaves the scene.
  if (isTakeFile(file)) {
    activeScenario_.reset();
    inspectorTab_ = InspectorTab::scene;
    setDialog(std::nullopt);
    takes_->open(file);
    return;
  }
  const Result<SceneDocument> imported = importSceneFile(file);
  if (!imported) {
    qCInfo(logStore, "scene file refused (%s): %s", imported.reason().c_str(), file.string().c_str());
    showToast("invalid");
    return;
  }
  qCDebug(logStore, "scene file opened: %s", file.string().c_str());
  openDocument(*imported);
}

// Shows the build tab and opens the narrow window's panel after placing the structure, without
// calling changeMode(), so the controller's mode is not set here. Unknown keys are ignored.
void AppShell::insertStructure(const std::string& key) {
  const auto structure = parseStructure(key);
  if (!structure || !controller_) return;
  withController([&](SandboxController& c) { c.addStructure(*structure); });
  inspectorTab_ = InspectorTab::build;
  mobilePanelOpen_ = true;
  setDialog(std::nullopt);
  render();
}

void AppShell::refreshSaves() {
  saves_ = storage_.listSavedScenes();
  render();
}

// Copies the live scene out of the controller first, so the store writes from that copy and needs
// no drawing context. A failed write ends in a toast and leaves the live scene's id and the list
// of saves as they were.
void AppShell::saveScene(bool asNew) {
  if (!controller_) return;
  SceneDocument live;
  withController([&](SandboxController& c) { live = c.live(); });
  const Result<SceneDocument> stored = storage_.storeSavedScene(live, asNew);
  if (!stored) {
    qCInfo(logStore, "scene not saved: %s", stored.reason().c_str());
    showToast("saveFailed");
    return;
  }
  // A save as new is stored under an id of its own. The live scene takes that id over, so from
  // here on it counts as the new copy and not as the one it was made from.
  if (asNew) withController([&](SandboxController& c) { c.useId(stored->id); });
  saves_ = storage_.listSavedScenes();
  showToast("saved");
}

void AppShell::captureImage(int scale) { exports_->captureImage(scale); }

bool AppShell::clipRunning() const { return exports_->clipRunning(); }

void AppShell::saveClip() { exports_->saveClip(); }

void AppShell::cancelClip() { exports_->cancelClip(); }

// Asks the window for its present state on each call and keeps no flag, so a change made outside
// the shell is taken into account. When the query fails nothing is set, because there would be no
// known state to invert.
void AppShell::toggleFullscreen() {
  if (!options_.windowControls) return;
  const WindowAnswer query = options_.windowControls->isFullscreen();
  if (!query.ok) {
    qCWarning(logShell, "fullscreen state unknown: %s", query.error.c_str());
    return;
  }
  const WindowAnswer set = options_.windowControls->setFullscreen(!query.value);
  if (!set.ok) qCWarning(logShell, "fullscreen not changed: %s", set.error.c_str());
}

// Unlike fullscreen, the pinned state is the shell's own record. It flips only after the window
// has accepted the change, so a refusal leaves the switch showing what was last achieved.
void AppShell::togglePin() {
  if (!options_.windowControls) return;
  const WindowAnswer set = options_.windowControls->setAlwaysOnTop(!pinned_);
  if (!set.ok) {
    qCWarning(logShell, "always-on-top not changed: %s", set.error.c_str());
    return;
  }
  pinned_ = !pinned_;
  render();
}

void AppShell::toggleMute() {
  unlockAudio();
  setPreferences(prefs_.muteToggled());
}

void AppShell::takeSnapshot() {
  if (!controller_) return;
  withController([](SandboxController& c) { c.takeSnapshot(); });
  showToast("snapshotDone");
}

void AppShell::chooseTool(const std::string& key) {
  if (!controller_) return;
  // "build" and "gravity" are handled before parseTool() because they stand for a mode and a panel
  // control here, not for a tool handed to the controller.
  if (key == "build") {
    changeMode(Mode::build);
    return;
  }
  if (key == "gravity") {
    inspectorTab_ = InspectorTab::scene;
    mobilePanelOpen_ = true;
    render();
    // The scene panel shows its gravity slider once the tab is drawn.
    QTimer::singleShot(0, this, [this] {
      // The panel and slider are looked up when the timer fires, and each may be absent, in which
      // case the focus stays where it was. With `this` as its context, the call is dropped if the
      // shell is destroyed first.
      if (QWidget* panel = inspector_->panel(InspectorTab::scene)) {
        if (auto* slider = panel->findChild<QWidget*>(QStringLiteral("gravitySlider"))) {
          slider->setFocus(Qt::OtherFocusReason);
        }
      }
    });
    return;
  }
  const auto tool = parseTool(key);
  if (!tool) return;
  withController([tool](SandboxController& c) { c.setTool(*tool); });
  // In build mode the select tool works with the build tab, so that tab comes forward. Other
  // tools, and select in other modes, leave the tab alone.
  if (*tool == Tool::select && controller_ && controller_->mode() == Mode::build)
    inspectorTab_ = InspectorTab::build;
  render();
}

void AppShell::showToast(std::string_view key) { toasts_->show(key); }

void AppShell::showToastAbout(std::string_view key, const QString& subject) {
  toasts_->show(key, false, subject);
}

// --- Keyboard
// -----------------------------------------------------------------------------------------------

void AppShell::runKey(const KeyDecision& decision) {
  // Starts from the controller's standard handlers and then replaces those the window must answer
  // itself. The order matters: an assignment made before this line would be lost. The set is built
  // afresh for each key and used once.
  KeyHandlers handlers = sandboxKeyHandlers(
      [this](const std::function<void(SandboxController&)>& work) { withController(work); });
  // The window's own parts of a key: a take playing pauses, Escape also closes the narrow inspector and
  // shows a hidden interface, a tool key also shows its panel.
  handlers.escape = [this] { escape(); };
  handlers.togglePlay = [this] { togglePlay(); };
  handlers.chooseTool = [this](std::string_view tool) { chooseTool(std::string(tool)); };
  handlers.closeDialog = [this] { setDialog(std::nullopt); };
  handlers.fullscreen = [this] { toggleFullscreen(); };
  handlers.toggleUi = [this] {
    uiHidden_ = !uiHidden_;
    render();
  };
  handlers.save = [this] { saveScene(false); };
  // Closing the window is the ordinary way out: the draft is stored and the geometry kept.
  handlers.quit = [this] { window()->close(); };
  handlers.openFiles = [this] { emit dialogRequested(QStringLiteral("files")); };
  handlers.shortcuts = [this] { emit dialogRequested(QStringLiteral("shortcuts")); };
  runKeyAction(decision, handlers);
}

// One press does everything at once: it cancels a placement, closes the narrow panel and the
// replay, and shows a hidden interface. The flags are set before the status is asked for, so a
// render caused by that status already shows them.
void AppShell::escape() {
  withController([](SandboxController& c) { c.cancelPlacement(); });
  mobilePanelOpen_ = false;
  uiHidden_ = false;
  replayOpen_ = false;
  withController([](SandboxController& c) { c.status(); });
  render();
}

// --- Preferences ------------------------------------------------------------------------------------------

void AppShell::chooseQuality() {
  // The renderer is recorded even when the user has already chosen a quality, since
  // qualityReason() reads it later.
  softwareRenderer_ = stage().softwareRenderer();
  const Preferences& current = prefs_.current();
  if (current.qualityChosen) return;
  const QualityChoice choice = automaticQuality(softwareRenderer_);
  if (current.quality == choice.quality) return;
  // Works on a copy, because the keeper hands out a const reference. qualityChosen stays false in
  // it, so the preset still counts as automatic and a later start may pick another.
  Preferences next = current;
  next.quality = choice.quality;
  prefs_.change(next);
}

// Gives a reason only while the preset is automatic and the surface is ready. Before that
// softwareRenderer_ still holds its initial value and would explain a renderer nobody has asked
// about.
std::optional<std::string> AppShell::qualityReason() const {
  if (prefs_.current().qualityChosen || !stage().surfaceReady()) return std::nullopt;
  return std::string(automaticQuality(softwareRenderer_).reason);
}

void AppShell::setPreferences(const Preferences& prefs) {
  prefs_.change(prefs);
  render();
}

// Carries one set of preferences to everything that depends on them: locale, Qt's own texts, the
// tray entry, motion, the controller and the autosave.
void AppShell::applyPreferences(const Preferences& prefs) {
  const QLocale locale(prefs.language == Language::tr ? QLocale::Turkish : QLocale::English);
  setLocale(locale);
  // The dialogs lie beside the shell in the window: they take the interface's language from the window.
  if (window() && window() != this) window()->setLocale(locale);
  applyQtTranslation(prefs.language);
  if (options_.setQuitText) options_.setQuitText(catalogueText("quit", prefs.language));
  theme::setReducedMotion(prefs.reduced);
  withController([&prefs](SandboxController& c) { c.settings(prefs); });
  // Autosave is told both the preference and whether a controller exists, as without one there is
  // no live scene to store.
  drafts_->follow(prefs.autoSave, controller_ != nullptr);
}

void AppShell::applyQtTranslation(Language language) {
  // Qt's own texts (the file dialogs, their buttons, the standard buttons) follow the interface's
  // language; English is their source and needs no catalogue.
  if (qtTranslator_) {
    // The application keeps only a pointer to an installed translator, so it is removed there
    // before the object is destroyed.
    QCoreApplication::removeTranslator(qtTranslator_.get());
    qtTranslator_.reset();
  }
  if (language == Language::en) return;
  auto translator = std::make_unique<QTranslator>();
  if (!translator->load(QLocale(QLocale::Turkish), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    qInfo("Qt's Turkish translation is not installed; Qt's own dialogs stay in English");
    return;
  }
  // Installed first and moved afterwards: moving the unique_ptr changes the owner, not the address
  // the application holds. On the early returns qtTranslator_ stays empty, which means English.
  QCoreApplication::installTranslator(translator.get());
  qtTranslator_ = std::move(translator);
}

// Applies the current autosave preference again once controller_ has changed; startUp() calls it
// right after taking over a new controller.
void AppShell::restartAutosave() { drafts_->follow(prefs_.current().autoSave, controller_ != nullptr); }

void AppShell::unlockAudio() {
  if (controller_) controller_->unlockAudio();
}

void AppShell::playClick() {
  if (controller_) controller_->click();
}

// Filters out what is not a fresh press: a disabled button, a key with modifiers, or the repeats
// of a held key, which would otherwise click again and again.
void AppShell::clickOnKeyActivation(QWidget& watched, const QKeyEvent& key) {
  auto* button = qobject_cast<QAbstractButton*>(&watched);
  if (!button || !button->isEnabled() || key.isAutoRepeat() || key.modifiers() != Qt::NoModifier) return;
  // Space presses any button; Enter only a push button that takes it as a press (a dialog's default).
  const bool space = key.key() == Qt::Key_Space;
  auto* push = qobject_cast<QPushButton*>(button);
  const bool enter = (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) && push &&
                     (push->autoDefault() || push->isDefault());
  if (!space && !enter) return;
  // The sound is unlocked before the click is asked for, so that the first key press can be heard
  // too.
  unlockAudio();
  playClick();
}

}  // namespace molvar::shell
