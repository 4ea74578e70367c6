// The command table of the shell, the keyboard's actions, toasts and the Preferences.
// The render stage brings libepoxy, whose GL header must come before any of Qt's.
#include "controller/stage/stage_viewport.h"

#include <QAbstractButton>
#include <QAction>
#include <QDebug>
#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>

#include "render/video/video_encoder.h"
#include "scene/builders/scenarios.h"
#include "scene/storage/atomic_file.h"
#include "scene/storage/scene_file.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/clip_export.h"
#include "ui/shell/inspector_frame.h"
#include "ui/shell/replay_popover.h"
#include "ui/shell/shell_icons.h"
#include "ui/shell/stage_view.h"
#include "ui/text/text_catalogue.h"
#include "ui/theme/motion.h"

namespace molvar::shell {

namespace {

const QString kPngFilter = QStringLiteral("PNG (*.png)");

QString videoFilter(const QString& extension) {
  return QStringLiteral("%1 (*.%2)").arg(extension.toUpper(), extension);
}

// Icons are set only when they change: a new icon makes every bound button redraw and re-announce.
void setActionIcon(QAction& action, std::string_view name, const theme::IconColours& colours) {
  const QString key = fromUtf8(name);
  if (action.property("iconName").toString() == key) return;
  action.setProperty("iconName", key);
  action.setIcon(shellIcon(name, colours));
}

void setActionState(QAction& action, const QString& text, bool enabled) {
  action.setText(text);
  action.setEnabled(enabled);
}

void setActionActive(QAction& action, bool active) {
  if (!action.isCheckable()) action.setCheckable(true);
  action.setChecked(active);
}

}  // namespace

void AppShell::setupCommands() {
  const auto on = [this](Command command, auto&& run) {
    connect(&commands_.action(command), &QAction::triggered, this, std::forward<decltype(run)>(run));
  };
  on(Command::togglePlay, [this] { togglePlay(); });
  on(Command::singleStep, [this] { withController([](SandboxController& c) { c.singleStep(); }); });
  on(Command::reset, [this] { withController([](SandboxController& c) { c.reset(); }); });
  on(Command::undo, [this] { withController([](SandboxController& c) { c.undo(); }); });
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
      const double rate = currentStatus_ ? currentStatus_->rate : 1.0;
      c.setRate(rate < 1 ? 1.0 : prefs_.slow);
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
  on(Command::libraryToggle, [this] {
    libraryCollapsed_ = !libraryCollapsed_;
    render();
  });
  on(Command::retry, [this] { retry(); });

  keyboard_ = std::make_unique<ShellKeyboard>(
      *window(),
      ShellKeyboard::Hooks{[this] { return controller_ != nullptr; }, [this] { return dialog_.has_value(); },
                           [this](KeyAction action) { runKey(action); }});
}

void AppShell::renderCommands(const ShellView& view) {
  const SandboxStatus* status = view.status;
  const bool live = view.hasController;
  const auto text = [&view](std::string_view key) { return view.text(key); };
  QAction& play = commands_.action(Command::togglePlay);
  const bool playing = status && status->playing;
  setActionState(play, text(playing ? "pause" : "play"), live);
  setActionIcon(play, playing ? theme::icon::kPause : theme::icon::kPlay, theme::icons::kPlay);
  setActionState(commands_.action(Command::singleStep), text("step"), live);
  setActionIcon(commands_.action(Command::singleStep), theme::icon::kStep, theme::icons::kIconButton);
  setActionState(commands_.action(Command::reset), text("reset"), live);
  setActionIcon(commands_.action(Command::reset), theme::icon::kToStart, theme::icons::kIconButton);

  setActionState(commands_.action(Command::undo), text("back"), live);
  setActionIcon(commands_.action(Command::undo), theme::icon::kBackArrow, theme::icons::kIconButton);
  setActionState(commands_.action(Command::save), text("save"), live);
  setActionIcon(commands_.action(Command::save), theme::icon::kDisk, theme::icons::kIconButton);
  setActionState(commands_.action(Command::capture), text("screenshot"), live);
  setActionIcon(commands_.action(Command::capture), theme::icon::kCamera, theme::icons::kIconButton);
  setActionState(commands_.action(Command::hideUi), text("hideUi"), true);
  setActionIcon(commands_.action(Command::hideUi), theme::icon::kEyeOff, theme::icons::kIconButton);
  QAction& toggle = commands_.action(Command::inspectorToggle);
  setActionState(toggle, text("scene"), true);
  setActionIcon(toggle, theme::icon::kLayers, theme::icons::kIconButton);
  setActionActive(toggle, view.mobilePanelOpen);
  setActionState(commands_.action(Command::closeInspector), text("close"), true);
  setActionIcon(commands_.action(Command::closeInspector), theme::icon::kCross, theme::icons::kIconButton);
  setActionState(commands_.action(Command::showUi), text("cineHint"), true);

  setActionState(commands_.action(Command::files), text("sceneFile"), true);
  setActionIcon(commands_.action(Command::files), theme::icon::kFolder, theme::icons::kButton);
  QAction& mute = commands_.action(Command::mute);
  const bool audible = view.masterVolume > 0;
  setActionState(mute, text(audible ? "mute" : "unmute"), true);
  setActionIcon(mute, audible ? theme::icon::kSpeaker : theme::icon::kSpeakerOff, theme::icons::kIconButton);
  setActionState(commands_.action(Command::settings), text("settings"), true);
  setActionIcon(commands_.action(Command::settings), theme::icon::kSliders, theme::icons::kIconButton);
  setActionState(commands_.action(Command::fullscreen), text("full"), true);
  setActionIcon(commands_.action(Command::fullscreen), theme::icon::kMaximize, theme::icons::kIconButton);
  setActionState(commands_.action(Command::about), text("about"), true);

  QAction& slow = commands_.action(Command::slow);
  setActionState(slow, text("slow"), live);
  setActionIcon(slow, theme::icon::kGauge, theme::icons::kIconButton);
  setActionActive(slow, status && status->rate < 1);
  QAction& replay = commands_.action(Command::replay);
  setActionState(replay, text("replay"), true);
  setActionIcon(replay, theme::icon::kPulse, theme::icons::kIconButton);
  setActionActive(replay, view.replayOpen);

  const int rewindable = status ? status->rewindable : 0;
  QAction& playback = commands_.action(Command::replayPlayback);
  const bool replaying = status && status->replayPlaying;
  setActionState(playback, text(replaying ? "pause" : "replay"), live && rewindable >= 2);
  setActionIcon(playback, replaying ? theme::icon::kPause : theme::icon::kPlay, theme::icons::kButton);
  setActionState(commands_.action(Command::resumeLive), text("resumeLive"),
                 live && status && status->replay != -1);
  setActionState(commands_.action(Command::snapshot), text("snapshot"), live);
  setActionState(commands_.action(Command::restoreSnapshot), text("restore"),
                 live && status && status->snapshot);
  const bool clipping = clipRunning();
  QAction& resume = commands_.action(Command::resumeFrame);
  setActionState(resume, text("resume"), live && !clipping && status && status->replay != -1);
  resume.setToolTip(text("resumeTip"));
  setActionState(commands_.action(Command::clip), text("clip"), live && !clipping && rewindable >= 2);
  setActionState(commands_.action(Command::clipCancel), text("cancel"), clipping);
  setActionState(commands_.action(Command::allScenarios), text("allScenarios"), true);
  setActionIcon(commands_.action(Command::allScenarios), theme::icon::kArrowUpRight, theme::icons::kLink);
  setActionState(commands_.action(Command::libraryToggle), text("library"), true);
  setActionState(commands_.action(Command::retry), text("retry"), true);
}

// --- Commands ---------------------------------------------------------------------------------------------

void AppShell::togglePlay() {
  unlockAudio();
  withController([](SandboxController& c) { c.play(); });
}

void AppShell::changeMode(Mode mode) {
  withController([mode](SandboxController& c) { c.setMode(mode); });
  inspectorTab_ = mode == Mode::build ? InspectorTab::build : InspectorTab::scene;
  uiHidden_ = mode == Mode::cinema;
  mobilePanelOpen_ = mode == Mode::build;
  render();
}

void AppShell::chooseScenario(const std::string& key) {
  const auto scenario = parseScenario(key);
  if (!scenario || !controller_) return;
  const SceneDocument document =
      makeScene(*scenario, lookupText(scenarioNameKey(*scenario), prefs_.language));
  withController([&](SandboxController& c) {
    c.setMode(Mode::sandbox);
    c.load(document);
  });
  activeScenario_ = key;
  inspectorTab_ = InspectorTab::scene;
  uiHidden_ = false;
  setDialog(std::nullopt);
  render();
}

void AppShell::openDocument(const SceneDocument& document) {
  if (!controller_) return;
  withController([&](SandboxController& c) {
    c.setMode(Mode::sandbox);
    c.load(document);
  });
  activeScenario_.reset();
  inspectorTab_ = InspectorTab::scene;
  setDialog(std::nullopt);
  render();
}

void AppShell::openSceneFile(const std::filesystem::path& file) {
  if (!controller_) {
    pendingFile_ = file;
    return;
  }
  const Result<SceneDocument> imported = importSceneFile(file);
  if (!imported) {
    qInfo("scene file refused (%s): %s", imported.reason().c_str(), file.string().c_str());
    showToast("invalid");
    return;
  }
  openDocument(*imported);
}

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

void AppShell::saveScene(bool asNew) {
  if (!controller_) return;
  SceneDocument live;
  withController([&](SandboxController& c) { live = c.live(); });
  const Result<SceneDocument> stored = storage_.storeSavedScene(live, asNew);
  if (!stored) {
    qInfo("scene not saved: %s", stored.reason().c_str());
    showToast("saveFailed");
    return;
  }
  if (asNew) withController([&](SandboxController& c) { c.useId(stored->id); });
  saves_ = storage_.listSavedScenes();
  showToast("saved");
}

void AppShell::captureImage(int scale) {
  if (!controller_) return;
  CaptureResult capture;
  std::string name;
  withController([&](SandboxController& c) {
    name = c.live().name;
    auto* viewport = dynamic_cast<StageViewport*>(&c.render());
    if (!viewport) {
      capture.failure = "no render stage";
      return;
    }
    capture = viewport->stage().capture(scale);
  });
  if (!capture.ok()) {
    qInfo("capture failed: %s", capture.failure.c_str());
    showToast(CaptureResult::kFailureText);
    return;
  }
  const QByteArray png(reinterpret_cast<const char*>(capture.png.data()),
                       static_cast<qsizetype>(capture.png.size()));
  const QString suggested = fromUtf8(sceneFileName(name)) + QStringLiteral(".png");
  std::optional<bool> written;
  if (!writeChosenFile(suggested, kPngFilter, png, written)) return;  // cancelled: nothing happens
  showToast(*written ? "captureDone" : "captureFailed");
}

bool AppShell::clipRunning() const { return clipExport_ && clipExport_->running(); }

void AppShell::saveClip() {
  if (!controller_ || clipRunning()) return;
  const QString extension = QString::fromStdString(preferredVideoFormat().extension);
  const QString suggested =
      fromUtf8(sceneFileName(controller_->live().name)) + QStringLiteral(".") + extension;
  std::optional<std::filesystem::path> path;
  if (options_.chooseSaveFile) {
    path = options_.chooseSaveFile(suggested, videoFilter(extension));
  } else {
    const QString folder = lastSaveFolder_.isEmpty() ? QDir::homePath() : lastSaveFolder_;
    const QString chosen = QFileDialog::getSaveFileName(window(), QString(), QDir(folder).filePath(suggested),
                                                        videoFilter(extension));
    if (!chosen.isEmpty()) path = std::filesystem::path(chosen.toStdString());
  }
  if (!path) return;  // cancelled: nothing happens
  lastSaveFolder_ = QString::fromStdString(path->parent_path().string());
  if (!clipExport_) {
    clipExport_ = std::make_unique<ClipExport>();
    connect(clipExport_.get(), &ClipExport::progressed, this,
            [this](double share) { replay_->showClipProgress(share); });
    connect(clipExport_.get(), &ClipExport::finished, this, [this](bool ok) {
      replay_->showClipProgress(std::nullopt);
      showToast(ok ? kClipSavedText : kClipFailedText);
      render();
    });
  }
  std::string error;
  const bool started = clipExport_->start(
      [this](const std::function<void(SandboxController&)>& work) { withController(work); }, *path, error);
  if (!started) {
    qInfo("clip not started: %s", error.c_str());
    showToast(kClipFailedText);
  }
  render();
}

void AppShell::cancelClip() {
  if (!clipRunning()) return;
  clipExport_->cancel();
  replay_->showClipProgress(std::nullopt);
  render();
}

bool AppShell::writeChosenFile(const QString& suggested, const QString& filter, const QByteArray& bytes,
                               std::optional<bool>& written) {
  std::optional<std::filesystem::path> path;
  if (options_.chooseSaveFile) {
    path = options_.chooseSaveFile(suggested, filter);
  } else {
    const QString folder = lastSaveFolder_.isEmpty() ? QDir::homePath() : lastSaveFolder_;
    const QString chosen =
        QFileDialog::getSaveFileName(window(), QString(), QDir(folder).filePath(suggested), filter);
    if (!chosen.isEmpty()) path = std::filesystem::path(chosen.toStdString());
  }
  if (!path) return false;
  lastSaveFolder_ = QString::fromStdString(path->parent_path().string());
  const Status status =
      writeFileAtomically(*path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  if (!status) qWarning("could not write %s: %s", path->string().c_str(), status.reason().c_str());
  written = status.ok();
  return true;
}

void AppShell::toggleFullscreen() {
  if (!options_.windowControls) return;
  const WindowAnswer query = options_.windowControls->isFullscreen();
  if (!query.ok) {
    qWarning("fullscreen state unknown: %s", query.error.c_str());
    return;
  }
  const WindowAnswer set = options_.windowControls->setFullscreen(!query.value);
  if (!set.ok) qWarning("fullscreen not changed: %s", set.error.c_str());
}

void AppShell::togglePin() {
  if (!options_.windowControls) return;
  const WindowAnswer set = options_.windowControls->setAlwaysOnTop(!pinned_);
  if (!set.ok) {
    qWarning("always-on-top not changed: %s", set.error.c_str());
    return;
  }
  pinned_ = !pinned_;
  render();
}

void AppShell::toggleMute() {
  unlockAudio();
  Preferences next = prefs_;
  if (prefs_.master > 0) {
    rememberedVolume_ = prefs_.master;
    next.master = 0;
  } else {
    next.master = rememberedVolume_;
  }
  setPreferences(next);
}

void AppShell::takeSnapshot() {
  if (!controller_) return;
  withController([](SandboxController& c) { c.takeSnapshot(); });
  showToast("snapshotDone");
}

void AppShell::chooseTool(const std::string& key) {
  if (!controller_) return;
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
  if (*tool == Tool::select && controller_ && controller_->mode() == Mode::build)
    inspectorTab_ = InspectorTab::build;
  render();
}

void AppShell::showToast(std::string_view key) {
  toastTimer_->stop();
  toast_ = std::string(key);
  toastTimer_->start();
  emit toastChanged();
  render();
}

int AppShell::toastRemainingMs() const { return toast_ ? toastTimer_->remainingTime() : -1; }

// --- Keyboard
// -----------------------------------------------------------------------------------------------

void AppShell::runKey(KeyAction action) {
  switch (action) {
    case KeyAction::none: return;
    case KeyAction::escape: escape(); return;
    case KeyAction::togglePlay: togglePlay(); return;
    case KeyAction::fullscreen: toggleFullscreen(); return;
    case KeyAction::toggleUi:
      uiHidden_ = !uiHidden_;
      render();
      return;
    case KeyAction::cameraReset:
      withController([](SandboxController& c) { c.render().camera().reset(); });
      return;
    case KeyAction::focus: withController([](SandboxController& c) { c.focus(); }); return;
    case KeyAction::save: saveScene(false); return;
    case KeyAction::undo: withController([](SandboxController& c) { c.undo(); }); return;
    case KeyAction::duplicate: withController([](SandboxController& c) { c.duplicate(); }); return;
    case KeyAction::deleteSelection: withController([](SandboxController& c) { c.deleteSelected(); }); return;
  }
}

void AppShell::escape() {
  withController([](SandboxController& c) { c.cancelPlacement(); });
  mobilePanelOpen_ = false;
  uiHidden_ = false;
  replayOpen_ = false;
  withController([](SandboxController& c) { c.status(); });
  render();
}

// --- Preferences ------------------------------------------------------------------------------------------

void AppShell::setPreferences(const Preferences& prefs) {
  prefs_ = prefs;
  applyPreferences();
  render();
}

void AppShell::applyPreferences() {
  setLocale(QLocale(prefs_.language == Language::tr ? QLocale::Turkish : QLocale::English));
  theme::setReducedMotion(prefs_.reduced);
  withController([this](SandboxController& c) { c.settings(prefs_); });
  if (const Status stored = storage_.storePreferences(prefs_); !stored) {
    qInfo("preferences not stored: %s", stored.reason().c_str());
  }
  restartAutosave();
}

void AppShell::restartAutosave() { drafts_->follow(prefs_.autoSave, controller_ != nullptr); }

void AppShell::unlockAudio() {
  if (controller_) controller_->audio().unlock();
}

void AppShell::playClick() {
  if (controller_) controller_->audio().click();
}

void AppShell::clickOnKeyActivation(QWidget& watched, const QKeyEvent& key) {
  auto* button = qobject_cast<QAbstractButton*>(&watched);
  if (!button || !button->isEnabled() || key.isAutoRepeat() || key.modifiers() != Qt::NoModifier) return;
  // Space presses any button; Enter only a push button that takes it as a press (a dialog's default).
  const bool space = key.key() == Qt::Key_Space;
  auto* push = qobject_cast<QPushButton*>(button);
  const bool enter = (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) && push &&
                     (push->autoDefault() || push->isDefault());
  if (!space && !enter) return;
  unlockAudio();
  playClick();
}

}  // namespace molvar::shell
