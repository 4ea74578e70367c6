/*
 * Turns a key press into an action in two separate steps. decideKey() looks only at the press and
 * its context and changes nothing; runKeyAction() then calls the handler that belongs to the
 * decision. The bindings and the tool keys are tables, searched in order, and the tool keys also
 * supply the caps that the interface shows.
 */
#include "ui/keys/key_map.h"

namespace molvar {

namespace {

// One row of the key table. Shift counts only for withCommandAndShift; the other needs ignore it,
// so Shift+H still matches a row that merely asks for no command key.
struct Binding {
  std::string_view code;
  enum class Needs { any, withCommand, withCommandAndShift, withoutCommand } needs;
  KeyAction action;
  bool withhold;
};

// The first row that fits wins, so a row with stricter needs must stand before a looser one for
// the same code.
constexpr Binding kBindings[] = {
    {"Space", Binding::Needs::any, KeyAction::togglePlay, true},
    {"F11", Binding::Needs::any, KeyAction::fullscreen, true},
    {"F1", Binding::Needs::any, KeyAction::shortcuts, true},
    {"KeyH", Binding::Needs::withoutCommand, KeyAction::toggleUi, false},
    {"KeyR", Binding::Needs::withoutCommand, KeyAction::cameraReset, false},
    {"KeyF", Binding::Needs::withoutCommand, KeyAction::focus, false},
    {"KeyS", Binding::Needs::withCommand, KeyAction::save, true},
    // Before plain Ctrl+Z, which would take Ctrl+Shift+Z as well.
    {"KeyZ", Binding::Needs::withCommandAndShift, KeyAction::redo, true},
    {"KeyZ", Binding::Needs::withCommand, KeyAction::undo, true},
    {"KeyY", Binding::Needs::withCommand, KeyAction::redo, true},
    {"KeyQ", Binding::Needs::withCommand, KeyAction::quit, true},
    {"KeyO", Binding::Needs::withCommand, KeyAction::openFiles, true},
    {"KeyD", Binding::Needs::withCommand, KeyAction::duplicate, true},
    {"Delete", Binding::Needs::any, KeyAction::deleteSelection, false},
};

// The pointer tools by their place in the toolbox, so the number on the key is the button's place.
constexpr ToolKey kToolKeys[] = {
    {"Digit1", "1", "select"}, {"Digit2", "2", "grab"}, {"Digit3", "3", "push"},   {"Digit4", "4", "drop"},
    {"Digit5", "5", "impact"}, {"Digit6", "6", "wind"}, {"Digit7", "7", "gravity"}};

// With command and shift both held, withCommand fits as well as withCommandAndShift, which is why
// the table's order has to settle it.
bool modifiersFit(Binding::Needs needs, const KeyPress& press) {
  switch (needs) {
    case Binding::Needs::any: return true;
    case Binding::Needs::withCommand: return press.command;
    case Binding::Needs::withCommandAndShift: return press.command && press.shift;
    case Binding::Needs::withoutCommand: return !press.command;
  }
  return false;
}

void run(const std::function<void()>& handler) {
  if (handler) handler();
}

}  // namespace

// The checks run from the widest to the narrowest: no controller or a repeat stops everything,
// Escape is settled next, and only then do focus and an open dialog silence the remaining keys. An
// empty decision means no action and nothing withheld.
KeyDecision decideKey(const KeyPress& press, const KeyContext& context) {
  if (!context.hasController || press.autoRepeat) return {};
  if (press.code == "Escape") {
    // The open dialog closes wherever the focus went (out of its fields after Enter, onto the window).
    if (context.dialogOpen) return {KeyAction::closeDialog, true};
    return {KeyAction::escape, false};
  }
  if (context.focusInInput || context.dialogOpen) return {};
  for (const Binding& binding : kBindings) {
    if (binding.code != press.code || !modifiersFit(binding.needs, press)) continue;
    // Returning here, instead of going on with the search, leaves Space unwithheld so the focused
    // button can be pressed with it.
    if (binding.action == KeyAction::togglePlay && context.focusOnButton) return {};
    return {binding.action, binding.withhold};
  }
  // Digits pick tools only without the command key, so Ctrl+1 ends as no action.
  if (!press.command) {
    for (const ToolKey& key : kToolKeys) {
      if (key.code == press.code) return {KeyAction::chooseTool, false, key.tool};
    }
  }
  return {};
}

std::span<const ToolKey> toolKeys() { return kToolKeys; }

std::string_view toolKeyCap(std::string_view tool) {
  for (const ToolKey& key : kToolKeys) {
    if (key.tool == tool) return key.cap;
  }
  return {};
}

// The decision's tool is a view, passed on only for chooseTool; an action without a handler passes
// quietly.
void runKeyAction(const KeyDecision& decision, const KeyHandlers& handlers) {
  switch (decision.action) {
    case KeyAction::none: return;
    case KeyAction::escape: run(handlers.escape); return;
    case KeyAction::closeDialog: run(handlers.closeDialog); return;
    case KeyAction::togglePlay: run(handlers.togglePlay); return;
    case KeyAction::fullscreen: run(handlers.fullscreen); return;
    case KeyAction::toggleUi: run(handlers.toggleUi); return;
    case KeyAction::cameraReset: run(handlers.cameraReset); return;
    case KeyAction::focus: run(handlers.focus); return;
    case KeyAction::save: run(handlers.save); return;
    case KeyAction::undo: run(handlers.undo); return;
    case KeyAction::redo: run(handlers.redo); return;
    case KeyAction::quit: run(handlers.quit); return;
    case KeyAction::openFiles: run(handlers.openFiles); return;
    case KeyAction::shortcuts: run(handlers.shortcuts); return;
    case KeyAction::duplicate: run(handlers.duplicate); return;
    case KeyAction::deleteSelection: run(handlers.deleteSelection); return;
    case KeyAction::chooseTool:
      if (handlers.chooseTool) handlers.chooseTool(decision.tool);
      return;
  }
}

}  // namespace molvar
