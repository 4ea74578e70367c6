/*
 * Owns the window's content and ties its regions, controller and services together. Requests such
 * as a rate or camera choice go through withController; what comes back is a SandboxStatus, which
 * receiveStatus stores before calling render. Render gathers the stored status and the shell's own
 * flags into one ShellView, hands it to the regions and lays out the workbench at the end. The
 * constructor's order matters: services first, with hooks that look up regions only when called,
 * then the regions, their connections, the preferences and the start-up.
 */
#include "ui/shell/app_shell.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "scene/storage/preferences_reading.h"
#include "ui/panels/build_panel.h"
#include "ui/panels/object_panel.h"
#include "ui/panels/scene_panel.h"
#include "ui/shell/header_bar.h"
#include "ui/shell/inspector_frame.h"
#include "ui/shell/library_strip.h"
#include "ui/shell/replay_popover.h"
#include "ui/shell/shell_status_bar.h"
#include "ui/shell/shell_style.h"
#include "ui/shell/stage_header.h"
#include "ui/shell/stage_view.h"
#include "ui/shell/toolbox.h"
#include "ui/shell/transport_bar.h"
#include "ui/shell/viewport_frame.h"
#include "ui/shell/viewport_navigation.h"
#include "ui/theme/layout_rules.h"
#include "ui/theme/measures.h"

namespace molvar::shell {

AppShell::AppShell(AppShellOptions options, QWidget* parent)
    : QWidget(parent),
      options_(std::move(options)),
      storage_(KeyValueStore(options_.storeFolder, {options_.storeWriteHook})),
      prefs_(
          storage_, [this](const Preferences& prefs) { applyPreferences(prefs); },
          options_.systemLanguage ? options_.systemLanguage() : systemLanguage()) {
  setObjectName(QStringLiteral("appShell"));
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet(shellStyleSheet());
  saves_ = storage_.listSavedScenes();

  // One clock serves the toasts, exports, takes, drafts and stage. The export hook keeps a
  // reference to it, so a clock passed in the options has to outlive the shell.
  ShellClock& clock = options_.clock ? *options_.clock : systemClock();
  toasts_ = new ToastPresenter(clock, this);
  connect(toasts_, &ToastPresenter::changed, this, [this] { render(); });
  // The hooks use replay_ and stage(), which depend on regions that buildRegions creates further
  // down; they must not be called before that.
  exports_ = new FileExports(
      *this, options_.chooseSaveFile,
      {[this](const std::function<void(SandboxController&)>& work) { withController(work); },
       [this](std::string_view key) { showToast(key); },
       [this](const std::optional<ClipProgress>& progress) { replay_->showClipProgress(progress); },
       [this] { render(); }, [this] { return stage().attachedStage(); }, [&clock] { return clock.nowMs(); }},
      this);
  takes_ = std::make_unique<TakeDeck>(
      clock,
      TakeDeck::Hooks{[this](const std::function<void(SandboxController&)>& work) { withController(work); },
                      [this](std::string_view key) { showToast(key); }, [this] { render(); },
                      [this](const QString& suggested) {
                        return chooseSaveFile(options_.chooseSaveFile, window(), QString(), QString(),
                                              suggested, QStringLiteral("Molvar (*.molvar-take.json)"));
                      }});
  // Supplies the scene to keep as a draft, or nothing while no controller exists. The copy is
  // returned right after withController, so the work has to have run by the time that call
  // returns.
  drafts_ = new DraftKeeper(
      storage_, options_.storeFolder, clock,
      [this]() -> std::optional<SceneDocument> {
        if (!controller_) return std::nullopt;
        SceneDocument live;
        withController([&](SandboxController& c) { live = c.live(); });
        return live;
      },
      this);
  drafts_->setMessenger([this](std::string_view key) { showToast(key); });

  // Has to come before the stage() calls below, since stage() goes through viewport_, which is
  // created there.
  buildRegions();
  stage().setClock(clock);
  if (options_.audioOutput) stage().setAudioOutput(options_.audioOutput);
  mountStageIfDrawable();
  // The camera's own input on the drawing surface; it lives with the stage view.
  new ViewportNavigation(
      stage(), [this] { return controller_ != nullptr; },
      [this](const CameraInput& input) { controller_->navigate(input); });
  setupCommands();
  connectRegions();
  // Preferences are applied and stored once at start, so the stored record is the cleaned one from now on.
  prefs_.reapply();
  render();
  startUp();
}

AppShell::~AppShell() {
  keyboard_.reset();
  teardown();
}

StageView& AppShell::stage() const { return viewport_->stage(); }

void AppShell::buildRegions() {
  auto* rows = new QVBoxLayout(this);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(0);
  header_ = new HeaderBar(commands_, this);
  rows->addWidget(header_);

  // The workbench places its regions itself: the narrow and hidden variants move the inspector out of the
  // flow, which a fixed grid cannot express.
  workbench_ = new QWidget(this);
  workbench_->setObjectName(QStringLiteral("workbench"));
  workbench_->installEventFilter(this);
  rows->addWidget(workbench_, 1);
  stageColumn_ = new QWidget(workbench_);
  stageColumn_->setObjectName(QStringLiteral("stageColumn"));
  // The column is watched as well as the workbench because the replay popover is placed from the
  // transport's geometry, which this column's layout sets.
  stageColumn_->installEventFilter(this);
  auto* column = new QVBoxLayout(stageColumn_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  stageHeader_ = new StageHeader(commands_, stageColumn_);
  viewport_ = new ViewportFrame(*options_.assets, commands_, stageColumn_);
  transport_ = new TransportBar(commands_, stageColumn_);
  column->addWidget(stageHeader_);
  column->addWidget(viewport_, 1);
  column->addWidget(transport_);
  // A child of the stage column but not part of its layout, so it takes no room there;
  // layoutWorkbench sets its position.
  replay_ = new ReplayPopover(commands_, stageColumn_);
  replay_->hide();
  library_ = new LibraryStrip(*options_.assets, commands_, workbench_);
  inspector_ = new InspectorFrame(commands_, workbench_);
  mountPanels();

  statusBar_ = new ShellStatusBar(this);
  rows->addWidget(statusBar_);
}

void AppShell::mountPanels() {
  // The panels get functions instead of pointers, so a controller or status that is replaced later
  // is found afresh on each call. Both lookups give null while there is nothing to show, and the
  // status pointer refers to currentStatus_ itself, which the next status overwrites.
  const panels::PanelHost host{
      [this] { return controller_.get(); },
      [this]() -> const SandboxStatus* { return currentStatus_ ? &*currentStatus_ : nullptr; },
      [this](const std::function<void(SandboxController&)>& work) { withController(work); },
      [this] { return prefs_.current().language; },
      [this](std::string_view key, const QString& subject) { showToastAbout(key, subject); }};
  inspector_->setPanel(InspectorTab::scene, new panels::ScenePanel(host));
  inspector_->setPanel(InspectorTab::object, new panels::ObjectPanel(host));
  inspector_->setPanel(InspectorTab::build, new panels::BuildPanel(host));
}

void AppShell::connectRegions() {
  connect(header_, &HeaderBar::modeChosen, this, [this](const std::string& key) {
    if (const auto mode = parseMode(key)) changeMode(*mode);
  });
  connect(&viewport_->toolbox(), &Toolbox::toolChosen, this, &AppShell::chooseTool);
  connect(transport_, &TransportBar::rateChosen, this, [this](double rate) {
    // While a take plays, the choice is how fast it plays; its own rates stay as they were recorded.
    if (takes_->playing()) {
      takes_->setSpeed(rate);
      return;
    }
    withController([rate](SandboxController& c) { c.setRate(rate); });
  });
  connect(transport_, &TransportBar::takePositionChosen, this,
          [this](double share) { takes_->seekShare(share); });
  connect(transport_, &TransportBar::cameraChosen, this,
          [this](CameraMode mode) { withController([mode](SandboxController& c) { c.setCamera(mode); }); });
  connect(replay_, &ReplayPopover::clipQualityChosen, this, [this](ClipQuality quality) {
    exports_->setClipQuality(quality);
    render();
  });
  connect(replay_, &ReplayPopover::seekRequested, this,
          [this](int index) { withController([index](SandboxController& c) { c.seek(index); }); });
  connect(inspector_, &InspectorFrame::tabChosen, this, [this](InspectorTab tab) {
    inspectorTab_ = tab;
    render();
  });
  connect(library_, &LibraryStrip::scenarioChosen, this, &AppShell::chooseScenario);
  connect(&stage(), &StageView::pressed, this, [this] { unlockAudio(); });
  connect(&stage(), &StageView::surfaceUnavailable, this, [this] {
    if (!controller_) startUp();
  });
  // Queued: the swap that announces it is still inside the window's paint, and start-up takes a while.
  connect(
      &stage(), &StageView::surfaceShown, this,
      [this] {
        if (!controller_ && !startFailed_) startUp();
      },
      Qt::QueuedConnection);
  // Installed on the application, so eventFilter also sees events of other windows and has to
  // compare window() before it reacts.
  qApp->installEventFilter(this);
}

bool AppShell::narrow() const {
  return theme::layoutForWindow(window() ? window()->size() : size()).inspectorOverlay;
}

void AppShell::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  followWindowHeight(theme::layoutForWindow(window()->size()).low);
  library_->fitToWindow(window()->height());
  header_->setSideInset(theme::layoutForWindow(window()->size()).headerInset);
  render();
}

// Acts only when the low state changes, so resizing within one state does not overwrite what was
// remembered. A strip left open is stored as false, collapsed while the window is low, and open
// again afterwards.
void AppShell::followWindowHeight(bool low) {
  if (low == lowWindow_) return;
  lowWindow_ = low;
  // A low window gives the library strip's height to the viewport, so that the whole toolbox stays in
  // sight; once the window is tall again the strip is as the user left it.
  if (low) {
    libraryBeforeLow_ = libraryCollapsed_;
    libraryCollapsed_ = true;
  } else {
    libraryCollapsed_ = libraryBeforeLow_;
  }
}

// Watches without consuming: the workbench branch returns false and the rest defers to QWidget, so
// the event still reaches its widget.
bool AppShell::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == workbench_ || watched == stageColumn_) && event->type() == QEvent::Resize) {
    layoutWorkbench();
    return false;
  }
  // Every press in the window may start sound; a press on an interface button also clicks.
  if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType() &&
      static_cast<QWidget*>(watched)->window() == window()) {
    unlockAudio();
    if (auto* button = qobject_cast<QAbstractButton*>(watched); button && button->isEnabled()) playClick();
  }
  if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
      static_cast<QWidget*>(watched)->window() == window()) {
    clickOnKeyActivation(*static_cast<QWidget*>(watched), *static_cast<QKeyEvent*>(event));
  }
  if (event->type() == QEvent::WindowStateChange && watched == window()) stage().refreshVisibility();
  return QWidget::eventFilter(watched, event);
}

// Sets the geometry of the stage column, library strip and inspector in the workbench's
// coordinates, then places the replay popover. Free mode drops the strip and the inspector's share
// of the width. An overlay inspector takes no width either, so in both cases the stage spans the
// full inner width.
void AppShell::layoutWorkbench() {
  const theme::WindowLayout layout = theme::layoutForWindow(window()->size());
  const QRect area = workbench_->rect();
  const std::string_view mode = currentStatus_ ? keyOf(currentStatus_->mode) : std::string_view("sandbox");
  const bool free = mode == "free";

  if (uiHidden_) {
    stageColumn_->setGeometry(area);
  } else {
    const QRect inner = area.marginsRemoved(layout.workbenchInset);
    const bool sideInspector = !layout.inspectorOverlay && !free;
    const int inspectorWidth = sideInspector ? layout.inspectorWidth + layout.workbenchGapHorizontal : 0;
    const QRect stageArea(inner.left(), inner.top(), inner.width() - inspectorWidth, inner.height());
    int libraryHeight = 0;
    if (!free) {
      library_->setBottomInset(layout.libraryBottomInset, layout.libraryHeader);
      libraryHeight = library_->sizeHint().height();
      // QRect::bottom() is top + height - 1, hence the + 1: in an area from 0 with height 600,
      // bottom is 599, and a strip of 120 starts at 480 and ends at 599.
      library_->setGeometry(stageArea.left(), stageArea.bottom() - libraryHeight + 1, stageArea.width(),
                            libraryHeight);
      libraryHeight += layout.workbenchGapVertical;
    }
    stageColumn_->setGeometry(stageArea.left(), stageArea.top(), stageArea.width(),
                              stageArea.height() - libraryHeight);
    if (sideInspector) {
      inspector_->setGeometry(inner.right() - layout.inspectorWidth + 1, inner.top(), layout.inspectorWidth,
                              inner.height());
    } else {
      // The transport closes the stage column, at its fixed height.
      const int transportTop = stageArea.top() + stageArea.height() - libraryHeight - theme::kStage.transport;
      inspector_->setGeometry(
          theme::inspectorOverlayRect(area.size(), window()->width(), layout.low, transportTop));
    }
    inspector_->setProperty("floating", layout.inspectorOverlay);
  }
  // The replay popover floats above the transport's right end.
  replay_->adjustSize();
  // Transport and popover share the stage column as parent, so this rectangle can be used
  // directly. With a right edge at 999 and a popover 300 wide, the left edge is 700.
  const QRect transport = transport_->geometry();
  replay_->move(transport.right() - replay_->width() + 1,
                transport.bottom() + 1 - theme::kTransport.replayAbove - replay_->height());
  replay_->raise();
  inspector_->raise();
}

// A snapshot for one render pass. Its status pointer refers to currentStatus_, so the view must
// not be kept beyond the next status.
ShellView AppShell::view() const {
  ShellView view;
  view.status = currentStatus_ ? &*currentStatus_ : nullptr;
  view.hasController = controller_ != nullptr;
  view.language = prefs_.current().language;
  view.inspectorTab = inspectorTab_;
  view.uiHidden = uiHidden_;
  view.replayOpen = replayOpen_;
  view.libraryCollapsed = libraryCollapsed_;
  view.mobilePanelOpen = mobilePanelOpen_;
  view.narrow = narrow();
  view.startFailed = startFailed_;
  view.activeScenario = activeScenario_;
  view.toast = toasts_->shown();
  view.toastUndo = toasts_->offersUndo();
  view.toastSubject = toasts_->subject();
  view.masterVolume = prefs_.current().master;
  view.placing = controller_ && controller_->buildSession().placement().has_value();
  view.clipping = clipRunning();
  view.clipQuality = exports_->clipQuality();
  view.takeRecording = takes_->recording();
  view.takePlaying = takes_->playing();
  view.takePaused = takes_->paused();
  view.takeShare = takes_->share();
  return view;
}

void AppShell::render() {
  // Showing, hiding and resizing widgets can send events that lead back here. Such a nested call
  // is dropped, not queued; the outer pass goes on with the view it already took.
  if (rendering_) return;
  rendering_ = true;
  const ShellView shown = view();
  const bool free = shown.mode() == "free";
  const bool chrome = !shown.uiHidden;
  setVisibleIfChanged(*header_, chrome);
  setVisibleIfChanged(*stageHeader_, chrome);
  setVisibleIfChanged(*transport_, chrome);
  setVisibleIfChanged(*statusBar_, chrome);
  setVisibleIfChanged(*library_, chrome && !free);
  const bool inspectorShown = chrome && !free && (!shown.narrow || shown.mobilePanelOpen);
  setVisibleIfChanged(*inspector_, inspectorShown);
  commands_.render(shown);
  if (chrome) {
    header_->render(shown);
    stageHeader_->render(shown);
    transport_->render(shown);
    statusBar_->render(shown);
    if (!free) library_->render(shown);
    if (inspectorShown) inspector_->render(shown);
    // Only the panel of the current tab is updated. The others catch up when their tab is chosen,
    // because the tabChosen handler calls render.
    if (inspectorShown && shown.status && controller_) {
      if (auto* panel = qobject_cast<panels::InspectorPanel*>(inspector_->panel(shown.inspectorTab))) {
        panel->render(*shown.status);
      }
    }
  }
  viewport_->render(shown);
  replay_->render(shown);
  // The title is set only when the shell sits inside another window; as a top-level widget it is
  // its own window().
  if (shown.status && window() && window() != this) {
    const QString title = fromUtf8(shown.status->name) + QStringLiteral(" \u2014 Molvar");
    if (window()->windowTitle() != title) window()->setWindowTitle(title);
  }
  // Comes last because the strip's size hint is read here, after library_ has rendered its
  // collapse state.
  layoutWorkbench();
  rendering_ = false;
}

// Drops a status equal to the held one, so no redraw or signal follows. followSelection runs
// before render so that the tab is right in the same pass. The started signal comes after
// statusChanged, and only when no status was held before.
void AppShell::receiveStatus(const SandboxStatus& status) {
  const bool first = !currentStatus_;
  if (currentStatus_ && *currentStatus_ == status) return;
  currentStatus_ = status;
  // An operation changed the scene (play, a load, a setting): a still viewport draws again.
  stage().wake();
  followSelection();
  render();
  emit statusChanged();
  if (first) emit started();
}

// Returns early while selection and mode are unchanged, so a tab picked by hand stays until one of
// them changes. The shell:: prefix is needed because this method hides the free function of the
// same name.
void AppShell::followSelection() {
  const std::string key = currentStatus_ ? selectionKey(currentStatus_->selected) : std::string();
  const std::string mode(currentStatus_ ? keyOf(currentStatus_->mode) : std::string_view("sandbox"));
  if (key == lastSelectionKey_ && mode == lastMode_) return;
  lastMode_ = mode;
  inspectorTab_ = shell::followSelection(inspectorTab_, key, mode, lastSelectionKey_);
}

void AppShell::setDialog(std::optional<std::string> dialog) {
  if (dialog_ == dialog) return;
  dialog_ = std::move(dialog);
  emit dialogChanged();
  render();
}

// Runs the work with the stage's context around it. Without a controller the work is dropped
// without notice, and the caller is not told. The second check covers a controller that disappears
// while the context is being set up.
void AppShell::withController(const std::function<void(SandboxController&)>& work) {
  if (!controller_) return;
  stage().withContext([&] {
    if (controller_) work(*controller_);
  });
}

}  // namespace molvar::shell
