// The window's keyboard table: one handler for every key press in the window, by physical key, with the
// focus rules. Escape works everywhere (also while typing) unless a dialog is open; the other keys are
// left to the focused control when it takes typing or choosing (fields, sliders, switches, drop-downs),
// and Space is left to a focused button, which presses itself.
#pragma once

#include <functional>
#include <string_view>

#include <QObject>

class QKeyEvent;
class QWidget;

namespace molvar::shell {

enum class KeyAction {
  none,
  escape,
  togglePlay,
  fullscreen,
  toggleUi,
  cameraReset,
  focus,
  save,
  undo,
  duplicate,
  deleteSelection,
};

struct KeyPress {
  std::string_view code;  // "Space", "KeyS", …
  bool command = false;   // Ctrl, or the platform's command key
  bool autoRepeat = false;
};

struct KeyContext {
  bool hasController = false;
  bool dialogOpen = false;
  bool focusInInput = false;  // a text or number field, slider, switch, drop-down or editable text
  bool focusOnButton = false;
};

struct KeyDecision {
  KeyAction action = KeyAction::none;
  bool withhold = false;  // kept from the focused control and the platform
};

KeyDecision decideKey(const KeyPress& press, const KeyContext& context);

// Whether the widget takes typing or choosing, so that the window's keys leave it alone.
bool takesKeys(const QWidget* widget);

// Watches the key presses of one window and hands the acting ones to `act`.
class ShellKeyboard : public QObject {
 public:
  struct Hooks {
    std::function<bool()> hasController;
    std::function<bool()> dialogOpen;
    std::function<void(KeyAction)> act;
  };

  ShellKeyboard(QWidget& window, Hooks hooks);
  ~ShellKeyboard() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool handle(QKeyEvent& event);

  QWidget& window_;
  Hooks hooks_;
};

}  // namespace molvar::shell
