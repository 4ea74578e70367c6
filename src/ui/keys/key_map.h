// The window's key table, by physical key code ("Space", "KeyS", "F11"), with its focus rules, and the one
// dispatch from a key's action to whoever acts on it: the shell in the window, or `molvar-cli play`'s
// `key` operation headless. Plain C++, so the command-line tool reads the same table without Qt.
#pragma once

#include <functional>
#include <span>
#include <string_view>

namespace molvar {

enum class KeyAction {
  none,
  escape,
  closeDialog,
  togglePlay,
  fullscreen,
  toggleUi,
  cameraReset,
  focus,
  save,
  undo,
  redo,
  quit,
  openFiles,
  shortcuts,
  duplicate,
  deleteSelection,
  chooseTool,  // the number keys 1 to 7, the toolbox's pointer tools in their order
};

struct KeyPress {
  std::string_view code;  // "Space", "KeyS", …
  bool command = false;   // Ctrl, or the platform's command key
  bool autoRepeat = false;
  bool shift = false;
};

struct KeyContext {
  bool hasController = false;
  bool dialogOpen = false;
  bool focusInInput = false;  // a text or number field, slider, switch, drop-down or editable text
  bool focusOnButton = false;
};

struct KeyDecision {
  KeyAction action = KeyAction::none;
  bool withhold = false;       // kept from the focused control and the platform
  std::string_view tool = {};  // the tool of `chooseTool` ("select", "impact", …)
};

// Escape works everywhere (also while typing) unless a dialog is open; the other keys are left to the
// focused control when it takes typing or choosing, and Space is left to a focused button.
KeyDecision decideKey(const KeyPress& press, const KeyContext& context);

// What each action does where the key was pressed; an empty one does nothing there (a headless run has no
// window to make fullscreen).
struct KeyHandlers {
  std::function<void()> escape = {};
  std::function<void()> closeDialog = {};
  std::function<void()> togglePlay = {};
  std::function<void()> fullscreen = {};
  std::function<void()> toggleUi = {};
  std::function<void()> cameraReset = {};
  std::function<void()> focus = {};
  std::function<void()> save = {};
  std::function<void()> undo = {};
  std::function<void()> redo = {};
  std::function<void()> quit = {};
  std::function<void()> openFiles = {};
  std::function<void()> shortcuts = {};
  std::function<void()> duplicate = {};
  std::function<void()> deleteSelection = {};
  std::function<void(std::string_view tool)> chooseTool = {};
};

void runKeyAction(const KeyDecision& decision, const KeyHandlers& handlers);

// A number key of the toolbox: its code, its key cap and the tool it picks (whose key is also its text's).
struct ToolKey {
  std::string_view code;
  std::string_view cap;
  std::string_view tool;
};
// In the toolbox's order, 1 to 7; the shortcut list shows them.
std::span<const ToolKey> toolKeys();

// The key cap of a tool's number key ("5" for `impact`), empty for a tool without one: the toolbox's
// tooltips show it.
std::string_view toolKeyCap(std::string_view tool);

}  // namespace molvar
