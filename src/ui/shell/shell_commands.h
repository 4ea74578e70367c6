// The shell's commands as actions: each owns its text, icon and enabled state, and every button that
// runs it follows the action. What each command shows, and when it can run, is one table
// (command_table.cpp) applied from the shell's view. Keys do not go through action shortcuts, since the
// keyboard table has focus rules of its own (ShellKeyboard).
#pragma once

#include <array>
#include <string_view>

#include <QObject>

class QAbstractButton;
class QAction;

namespace molvar::shell {

enum class Command {
  togglePlay,
  singleStep,
  reset,
  undo,
  redo,
  toastUndo,  // the toast's own undo of a scene it told was replaced
  save,
  capture,
  hideUi,
  showUi,
  inspectorToggle,
  closeInspector,
  fullscreen,
  mute,
  settings,
  files,
  about,
  slow,
  replay,
  replayPlayback,
  resumeLive,
  snapshot,
  restoreSnapshot,
  resumeFrame,
  clip,
  clipCancel,
  recordTake,
  continueTake,
  allScenarios,
  libraryToggle,
  retry,
};
inline constexpr int kCommandCount = static_cast<int>(Command::retry) + 1;

struct ShellView;

class ShellCommands : public QObject {
  Q_OBJECT

 public:
  explicit ShellCommands(QObject* parent = nullptr);

  QAction& action(Command command) const { return *actions_[static_cast<std::size_t>(command)]; }

  // Every command's text, icon, enabled and checked state from the view (in its language).
  void render(const ShellView& view);

 private:
  std::array<QAction*, kCommandCount> actions_{};
};

// How a bound button shows its action.
enum class ButtonFace {
  iconOnly,  // the text is the tooltip and the accessible name
  iconAndText,
  textOnly,
};

// The button runs the action and follows its text, icon, enabled and checked state from now on.
void bindButton(QAbstractButton& button, QAction& action, ButtonFace face);

}  // namespace molvar::shell
