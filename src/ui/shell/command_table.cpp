// What each of the shell's commands shows: its text key, its icon, when it can run and when it is on. The
// shell applies the table on every render, so a change of language and every status reach every button
// that a command drives.
#include <string_view>

#include <QAction>
#include <QVariant>

#include "ui/shell/shell_commands.h"
#include "ui/shell/shell_icons.h"
#include "ui/shell/shell_view.h"
#include "ui/theme/icons.h"

namespace molvar::shell {

namespace {

using Rule = bool (*)(const ShellView&);
using Choice = std::string_view (*)(const ShellView&);

// Rows hold plain function pointers, which the captureless lambdas below convert to, so a row
// keeps no state and each answer comes from the ShellView handed to render. The rows use
// designated initialisers, which must follow the order of declaration here: moving a field means
// reordering the rows that name it.
struct CommandRow {
  Command command;
  std::string_view text;       // a catalogue key
  // When set, it alone decides the text and render never reads `text`. Its result is a catalogue
  // key too, not text to show.
  Choice textNow = nullptr;    // replaces `text` for a command whose text follows the state
  // With no name from here or from `iconNow`, render leaves the action's icon as it is; it does
  // not clear it.
  std::string_view icon = {};  // none: a command shown by its text only
  Choice iconNow = nullptr;    // replaces `icon` the same way
  // Must not be null: render dereferences it without a check once a row has an icon.
  const theme::IconColours* colours = &theme::icons::kIconButton;
  // A command that needs the controller has to say so with `live` or a rule that includes it,
  // since no rule means enabled even without one.
  Rule enabled = nullptr;      // none: always
  Rule active = nullptr;       // a command that is on or off (the button is checkable)
  std::string_view tip = {};   // a catalogue key
  // Shown as written, not looked up in the catalogue. A row with both `tip` and `keys` would show
  // the text and keys, as render sets that tooltip last.
  std::string_view keys = {};  // the key cap of its shortcut, which the tooltip shows after the text
};

bool live(const ShellView& v) { return v.hasController; }
// While a take plays, it alone decides and the status is not consulted: with takePlaying and
// takePaused both true this is false, so the button offers "play" even if status->playing is true.
bool playing(const ShellView& v) { return v.takePlaying ? !v.takePaused : v.status && v.status->playing; }
bool replaying(const ShellView& v) { return v.status && v.status->replayPlaying; }
bool audible(const ShellView& v) { return v.masterVolume > 0; }
// One is not enough: with rewindable at 1 the clip and replay playback commands stay disabled, at
// 2 they can run.
bool rewindable(const ShellView& v) { return v.status && v.status->rewindable >= 2; }
// -1 is the only value that means no replay; 0 counts as being in one, so this can't be shortened
// to a truth test.
bool inReplay(const ShellView& v) { return v.status && v.status->replay != -1; }

// The order of the rows doesn't matter while each command has one row, as render finds the action
// by its command. Rules that read `status` test it first, since it may be absent; && stops there,
// and the command is then disabled or shown as off.
const CommandRow kRows[] = {
    {.command = Command::togglePlay,
     .text = "play",
     .textNow = [](const ShellView& v) { return std::string_view(playing(v) ? "pause" : "play"); },
     .iconNow = [](const ShellView& v) { return playing(v) ? theme::icon::kPause : theme::icon::kPlay; },
     .colours = &theme::icons::kPlay,
     .enabled = live,
     .keys = "Space"},
    {.command = Command::singleStep, .text = "step", .icon = theme::icon::kStep, .enabled = live},
    {.command = Command::reset, .text = "reset", .icon = theme::icon::kToStart, .enabled = live},
    {.command = Command::undo,
     .text = "back",
     .icon = theme::icon::kBackArrow,
     .enabled = live,
     .keys = "Ctrl+Z"},
    {.command = Command::redo,
     .text = "redo",
     .icon = theme::icon::kForwardArrow,
     .enabled = [](const ShellView& v) { return live(v) && v.status && v.status->redoable > 0; },
     .keys = "Ctrl+Shift+Z"},
    {.command = Command::toastUndo, .text = "undo", .enabled = live},
    {.command = Command::save, .text = "save", .icon = theme::icon::kDisk, .enabled = live, .keys = "Ctrl+S"},
    {.command = Command::capture, .text = "screenshot", .icon = theme::icon::kCamera, .enabled = live},
    {.command = Command::hideUi, .text = "hideUi", .icon = theme::icon::kEyeOff, .keys = "H"},
    {.command = Command::inspectorToggle,
     .text = "scene",
     .icon = theme::icon::kLayers,
     .active = [](const ShellView& v) { return v.mobilePanelOpen; }},
    {.command = Command::closeInspector, .text = "close", .icon = theme::icon::kCross},
    {.command = Command::showUi, .text = "cineHint"},
    {.command = Command::files,
     .text = "sceneFile",
     .icon = theme::icon::kFolder,
     .colours = &theme::icons::kButton,
     .keys = "Ctrl+O"},
    {.command = Command::mute,
     .text = "mute",
     .textNow = [](const ShellView& v) { return std::string_view(audible(v) ? "mute" : "unmute"); },
     .iconNow =
         [](const ShellView& v) { return audible(v) ? theme::icon::kSpeaker : theme::icon::kSpeakerOff; }},
    {.command = Command::settings, .text = "settings", .icon = theme::icon::kSliders},
    {.command = Command::fullscreen, .text = "full", .icon = theme::icon::kMaximize, .keys = "F11"},
    {.command = Command::about, .text = "about"},
    {.command = Command::slow,
     .text = "slow",
     .icon = theme::icon::kGauge,
     .enabled = live,
     .active = [](const ShellView& v) { return v.status && v.status->rate < 1; }},
    {.command = Command::replay,
     .text = "replay",
     .icon = theme::icon::kPulse,
     .active = [](const ShellView& v) { return v.replayOpen; }},
    {.command = Command::replayPlayback,
     .text = "replay",
     .textNow = [](const ShellView& v) { return std::string_view(replaying(v) ? "pause" : "replay"); },
     .iconNow = [](const ShellView& v) { return replaying(v) ? theme::icon::kPause : theme::icon::kPlay; },
     .colours = &theme::icons::kButton,
     .enabled = [](const ShellView& v) { return live(v) && rewindable(v); }},
    {.command = Command::resumeLive,
     .text = "resumeLive",
     .enabled = [](const ShellView& v) { return live(v) && inReplay(v); }},
    {.command = Command::snapshot, .text = "snapshot", .enabled = live},
    {.command = Command::restoreSnapshot,
     .text = "restore",
     .enabled =
         [](const ShellView& v) { return live(v) && v.status && static_cast<bool>(v.status->snapshot); }},
    {.command = Command::resumeFrame,
     .text = "resume",
     .enabled = [](const ShellView& v) { return live(v) && !v.clipping && inReplay(v); },
     .tip = "resumeTip"},
    {.command = Command::clip,
     .text = "clip",
     .enabled = [](const ShellView& v) { return live(v) && !v.clipping && rewindable(v); }},
    {.command = Command::clipCancel,
     .text = "cancel",
     .enabled = [](const ShellView& v) { return v.clipping; }},
    {.command = Command::recordTake,
     .text = "recordTake",
     .icon = theme::icon::kTarget,
     .enabled = [](const ShellView& v) { return live(v) && !v.takePlaying; },
     .active = [](const ShellView& v) { return v.takeRecording; }},
    {.command = Command::continueTake,
     .text = "continueTake",
     .enabled = [](const ShellView& v) { return live(v) && v.takePlaying; },
     .tip = "continueTakeTip"},
    {.command = Command::allScenarios,
     .text = "allScenarios",
     .icon = theme::icon::kArrowUpRight,
     .colours = &theme::icons::kLink},
    {.command = Command::libraryToggle, .text = "library"},
    {.command = Command::retry, .text = "retry"},
};

// Icons are set only when they change: a new icon makes every bound button redraw and re-announce.
void setActionIcon(QAction& action, std::string_view name, const theme::IconColours& colours) {
  // The name last applied is kept on the action itself. An action never given an icon reads back
  // as an empty string, so its first real name always differs and is set. Only names are compared,
  // which relies on a row keeping one colour set.
  const QString key = fromUtf8(name);
  if (action.property("iconName").toString() == key) return;
  action.setProperty("iconName", key);
  action.setIcon(shellIcon(name, colours));
}

}  // namespace

// Works from the view alone and may run any number of times. The text is set before the tooltip,
// because the tooltip with a shortcut reads the text back from the action.
void ShellCommands::render(const ShellView& view) {
  for (const CommandRow& row : kRows) {
    QAction& shown = action(row.command);
    shown.setText(view.text(row.textNow ? row.textNow(view) : row.text));
    shown.setEnabled(!row.enabled || row.enabled(view));
    const std::string_view icon = row.iconNow ? row.iconNow(view) : row.icon;
    if (!icon.empty()) setActionIcon(shown, icon, *row.colours);
    if (row.active) {
      // Checkable comes first, because a checked state only takes effect on a checkable action.
      // setChecked emits toggled but not triggered, so a handler on triggered does not run the
      // command because of a render.
      if (!shown.isCheckable()) shown.setCheckable(true);
      shown.setChecked(row.active(view));
    }
    if (!row.tip.empty()) shown.setToolTip(view.text(row.tip));
    // For undo this gives the catalogue text for "back" followed by " (Ctrl+Z)". It is rebuilt on
    // each render, so it follows both a change of language and a text that changes with the state,
    // such as play and pause.
    if (!row.keys.empty())
      shown.setToolTip(shown.text() + QStringLiteral(" (") + fromUtf8(row.keys) + QLatin1Char(')'));
  }
}

}  // namespace molvar::shell
