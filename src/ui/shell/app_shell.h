// The AppShell: the root of the interface inside the window `main`.
//
// It owns the Preferences, the latest SandboxStatus and the one SandboxController, lays out every region
// of the window, turns buttons, choices and keys into controller operations, keeps the autosave timer and
// shows what its ToastPresenter holds. It holds no simulation state: what it shows of the scene comes from
// the status.
//
//   app_shell.cpp           construction, layout, render, the view handed to the regions
//   app_shell_start.cpp     start-up with its retry, teardown, the closing handler, the draft
//   app_shell_commands.cpp  the command table, the keyboard's actions, preferences
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QPointer>
#include <QTranslator>
#include <QWidget>

#include "controller/sandbox_controller.h"
#include "scene/storage/local_storage.h"
#include "ui/shell/dialog_services.h"
#include "ui/shell/draft_keeper.h"
#include "ui/shell/file_exports.h"
#include "ui/shell/preferences_keeper.h"
#include "ui/shell/shell_clock.h"
#include "ui/shell/shell_commands.h"
#include "ui/shell/shell_keyboard.h"
#include "ui/shell/shell_view.h"
#include "ui/shell/take_deck.h"
#include "ui/shell/toast_presenter.h"
#include "ui/shell/window_controls.h"

class QKeyEvent;
class QMainWindow;

namespace molvar {
class AssetTable;
}  // namespace molvar

namespace molvar::shell {

class HeaderBar;
class InspectorFrame;
class LibraryStrip;
class ReplayPopover;
class ShellStatusBar;
class StageHeader;
class StageView;
class TransportBar;
class ViewportFrame;

struct AppShellOptions {
  const AssetTable* assets = nullptr;
  WindowControls* windowControls = nullptr;  // empty: no pin switch, no fullscreen key
  std::filesystem::path storeFolder;         // the per-user store's folder
  // Makes the controller; empty: SandboxController::create. Tests make it fail.
  std::function<std::unique_ptr<SandboxController>(ControllerHost&, const SceneDocument&, const Preferences&,
                                                   SandboxController::UpdateUI, SandboxController::Alert,
                                                   std::string&)>
      controllerFactory;
  SaveFileChooser chooseSaveFile;  // empty: a native save dialog
  // Whether an OpenGL 3.3 core context can be made; empty: openGl33Available. Tests make it fail.
  std::function<bool()> probeOpenGl;
  // Opens the sound output; empty: the desktop's audio device. Tests render offline.
  OutputFactory audioOutput;
  // Runs the toast's and autosave's countdowns; null: Qt's timers. Tests move time on by hand.
  ShellClock* clock = nullptr;
  // Stands in for a full or failing disk under the store; empty: the store writes as it can.
  WriteHook storeWriteHook;
  // Asks whether to close although the latest draft could not be stored: true closes. Empty: a dialog.
  std::function<bool()> confirmCloseWithoutDraft;
  // The language of a first start (nothing stored yet); empty: the system's (systemLanguage).
  std::function<Language()> systemLanguage;
  // Names the tray's quit entry in the interface's language; empty without a tray.
  std::function<void(const QString&)> setQuitText;
};

class AppShell : public QWidget, public DialogServices {
  Q_OBJECT

 public:
  explicit AppShell(AppShellOptions options, QWidget* parent = nullptr);
  ~AppShell() override;

  // --- Commands ---------------------------------------------------------------------------------------
  void togglePlay();
  void changeMode(Mode mode);
  void chooseScenario(const std::string& key) override;
  void openDocument(const SceneDocument& document) override;
  void saveScene(bool asNew = false) override;
  void captureImage(int scale = 1) override;
  // A video of the replay buffer, offered through the save dialog; written while the window stays usable.
  void saveClip();
  void cancelClip();
  bool clipRunning() const;
  void toggleFullscreen();
  void togglePin() override;
  void toggleMute();
  void takeSnapshot();
  void chooseTool(const std::string& key);
  void showToast(std::string_view key) override;
  // A toast that names what it tells of after its text: "Bağlandı: Blok ↔ Küp".
  void showToastAbout(std::string_view key, const QString& subject);
  void setPreferences(const Preferences& prefs) override;
  void retry();
  // A ready-made structure placed through the controller's `addStructure`; the build tab shows it.
  void insertStructure(const std::string& key) override;
  // Lists the local saves afresh from the store (after a change the shell did not make itself).
  void refreshSaves() override;
  // A scene file named on the command line or handed over by a later start: imported and opened, or
  // `invalid` shown. Before start-up has completed it waits for the controller.
  void openSceneFile(const std::filesystem::path& file) override;

  // Asked before the user closes the window: with autosave on the draft is stored now, and when that
  // fails the user is asked whether to close all the same. False keeps the window open.
  bool mayClose();
  // The window-closing handler, run at most once: the draft is stored (when autosave is on and `mayClose`
  // has not just stored it), then the controller goes.
  void aboutToClose();

  // --- What the shell shows ---------------------------------------------------------------------------
  const Preferences& prefs() const override { return prefs_.current(); }
  std::optional<std::string> qualityReason() const override;
  const std::optional<SandboxStatus>& currentStatus() const override { return currentStatus_; }
  SandboxController* controller() const override { return controller_.get(); }
  const std::optional<std::string>& activeScenario() const override { return activeScenario_; }
  ToastPresenter& toasts() const { return *toasts_; }
  const std::vector<SceneDocument>& saves() const override { return saves_; }
  bool pinned() const override { return pinned_; }
  // Whether the window's controls are there (the always-on-top switch exists only then).
  bool hasWindowControls() const override { return options_.windowControls != nullptr; }
  ShellCommands& commands() { return commands_; }
  StageView& stage() const;
  // Everything the regions show (the inspector's tab, hidden chrome, the open replay, a failed start, …).
  ShellView view() const;
  LocalStorage& storage() override { return storage_; }
  // Whether the stored draft was refused at start and kept aside (it is then never loaded).
  bool draftSetAside() const { return drafts_->setAside(); }
  // Whether the last attempt to store the draft failed, so the live scene is newer than any stored copy.
  bool draftUnstored() const { return drafts_->unstored(); }

  // Sets which dialog is open (the dialogs come with their own module); keys leave an open dialog alone.
  void setDialog(std::optional<std::string> dialog);
  const std::optional<std::string>& dialog() const { return dialog_; }

  // The status setter handed to the controller: keeps the record and re-renders every region from it.
  void receiveStatus(const SandboxStatus& status);

  // Runs `work` on the controller with the drawing context current (the viewport draws and builds on it).
  void withController(const std::function<void(SandboxController&)>& work) override;

 signals:
  void started();       // a controller exists and published its first status
  void startFailure();  // start-up failed; the overlay offers retry
  void dialogRequested(const QString& dialog);
  void dialogChanged();  // `dialog` was set or cleared
  void statusChanged();  // a new status was received and every region shows it

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // app_shell.cpp
  void buildRegions();
  void mountPanels();
  void connectRegions();
  void layoutWorkbench();
  void render();
  bool narrow() const;
  void followWindowHeight(bool low);

  // app_shell_start.cpp
  void startUp();
  // Puts the drawing surface into the window when OpenGL 3.3 is there; false (nothing mounted) else.
  bool mountStageIfDrawable();
  void failStart(const char* reason);
  void teardown();
  SceneDocument initialScene();
  bool askCloseWithoutDraft();

  // app_shell_commands.cpp
  void setupCommands();
  void runKey(const KeyDecision& decision);
  void escape();
  void applyPreferences(const Preferences& prefs);
  // Until the user chooses a quality preset, the one that suits the viewport's renderer.
  void chooseQuality();
  void applyQtTranslation(Language language);
  void restartAutosave();
  void playClick();
  void unlockAudio();
  // Clicks for a key that activates the focused button, as a press of it does.
  void clickOnKeyActivation(QWidget& watched, const QKeyEvent& key);
  void followSelection();

  AppShellOptions options_;
  LocalStorage storage_;
  ShellCommands commands_;
  PreferencesKeeper prefs_;

  // The shell's state.
  std::optional<SandboxStatus> currentStatus_;
  std::unique_ptr<SandboxController> controller_;
  std::optional<std::string> dialog_;
  InspectorTab inspectorTab_ = InspectorTab::scene;
  std::optional<std::string> activeScenario_ = std::string("intro");
  bool uiHidden_ = false;
  bool pinned_ = false;
  std::unique_ptr<QTranslator> qtTranslator_;  // Qt's own texts in the interface's language
  std::vector<SceneDocument> saves_;
  bool startFailed_ = false;
  bool replayOpen_ = false;
  bool libraryCollapsed_ = false;
  bool lowWindow_ = false;         // the window is at most the low-window height
  bool libraryBeforeLow_ = false;  // the strip as the user left it before the window went low
  bool mobilePanelOpen_ = false;
  std::string lastSelectionKey_;
  std::string lastMode_;
  bool softwareRenderer_ = false;  // the viewport's GL draws on the processor

  // Start-up bookkeeping.
  bool tornDown_ = false;  // the current run was torn down
  bool closingHandlerArmed_ = false;
  bool closed_ = false;
  bool closingDraftStored_ = false;  // `mayClose` stored the draft for the close under way

  ToastPresenter* toasts_ = nullptr;
  DraftKeeper* drafts_ = nullptr;
  std::unique_ptr<ShellKeyboard> keyboard_;
  std::optional<std::filesystem::path> pendingFile_;

  // Regions.
  HeaderBar* header_ = nullptr;
  QWidget* workbench_ = nullptr;
  QWidget* stageColumn_ = nullptr;
  StageHeader* stageHeader_ = nullptr;
  ViewportFrame* viewport_ = nullptr;
  TransportBar* transport_ = nullptr;
  ReplayPopover* replay_ = nullptr;
  InspectorFrame* inspector_ = nullptr;
  LibraryStrip* library_ = nullptr;
  ShellStatusBar* statusBar_ = nullptr;
  bool rendering_ = false;
  FileExports* exports_ = nullptr;
  std::unique_ptr<TakeDeck> takes_;
};

}  // namespace molvar::shell
