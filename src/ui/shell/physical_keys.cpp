/*
 * Names a key by its place on the keyboard, so that a shortcut stays under the same finger on any
 * layout: the key right of Tab is "KeyQ" even where it types an A. physicalKeyCode is the way in
 * for key events; it compares the native scan code with the table of places, converted to the
 * platform's numbering by nativeCodeOf. The Qt key value is used instead on macOS, or when an
 * event carries no scan code. An empty view means the key has no place in the table.
 */
#include "ui/shell/physical_keys.h"

#include <QKeyEvent>
#include <QtGlobal>

namespace molvar::shell {

namespace {

// The PC keyboard's set-1 scan codes, which Linux's evdev codes follow for this block; the keys of the
// navigation block are "extended" (prefixed by 0xE0) in set 1.
struct KeyPlace {
  // Names follow the web's KeyboardEvent.code values. They are string literals, so the views
  // handed out by the lookups stay valid for the whole run.
  std::string_view code;
  unsigned setOne;
  // Tells the navigation keys from the keypad, which shares their numbers in set 1: plain 71 is
  // keypad 7, extended 71 is Home.
  bool extended;
  int qtKey;
};

// Both lookups walk this table from the top and return the first match, so a second entry with the
// same code or Qt key would never be found. Keypad keys are not listed.
constexpr KeyPlace kPlaces[] = {
    {"Escape", 1, false, Qt::Key_Escape},
    {"Digit1", 2, false, Qt::Key_1},
    {"Digit2", 3, false, Qt::Key_2},
    {"Digit3", 4, false, Qt::Key_3},
    {"Digit4", 5, false, Qt::Key_4},
    {"Digit5", 6, false, Qt::Key_5},
    {"Digit6", 7, false, Qt::Key_6},
    {"Digit7", 8, false, Qt::Key_7},
    {"Digit8", 9, false, Qt::Key_8},
    {"Digit9", 10, false, Qt::Key_9},
    {"Digit0", 11, false, Qt::Key_0},
    {"Minus", 12, false, Qt::Key_Minus},
    {"Equal", 13, false, Qt::Key_Equal},
    {"Backspace", 14, false, Qt::Key_Backspace},
    {"Tab", 15, false, Qt::Key_Tab},
    {"KeyQ", 16, false, Qt::Key_Q},
    {"KeyW", 17, false, Qt::Key_W},
    {"KeyE", 18, false, Qt::Key_E},
    {"KeyR", 19, false, Qt::Key_R},
    {"KeyT", 20, false, Qt::Key_T},
    {"KeyY", 21, false, Qt::Key_Y},
    {"KeyU", 22, false, Qt::Key_U},
    {"KeyI", 23, false, Qt::Key_I},
    {"KeyO", 24, false, Qt::Key_O},
    {"KeyP", 25, false, Qt::Key_P},
    {"BracketLeft", 26, false, Qt::Key_BracketLeft},
    {"BracketRight", 27, false, Qt::Key_BracketRight},
    {"Enter", 28, false, Qt::Key_Return},
    {"ControlLeft", 29, false, Qt::Key_Control},
    {"KeyA", 30, false, Qt::Key_A},
    {"KeyS", 31, false, Qt::Key_S},
    {"KeyD", 32, false, Qt::Key_D},
    {"KeyF", 33, false, Qt::Key_F},
    {"KeyG", 34, false, Qt::Key_G},
    {"KeyH", 35, false, Qt::Key_H},
    {"KeyJ", 36, false, Qt::Key_J},
    {"KeyK", 37, false, Qt::Key_K},
    {"KeyL", 38, false, Qt::Key_L},
    {"Semicolon", 39, false, Qt::Key_Semicolon},
    {"Quote", 40, false, Qt::Key_Apostrophe},
    {"Backquote", 41, false, Qt::Key_QuoteLeft},
    {"ShiftLeft", 42, false, Qt::Key_Shift},
    {"Backslash", 43, false, Qt::Key_Backslash},
    {"KeyZ", 44, false, Qt::Key_Z},
    {"KeyX", 45, false, Qt::Key_X},
    {"KeyC", 46, false, Qt::Key_C},
    {"KeyV", 47, false, Qt::Key_V},
    {"KeyB", 48, false, Qt::Key_B},
    {"KeyN", 49, false, Qt::Key_N},
    {"KeyM", 50, false, Qt::Key_M},
    {"Comma", 51, false, Qt::Key_Comma},
    {"Period", 52, false, Qt::Key_Period},
    {"Slash", 53, false, Qt::Key_Slash},
    {"AltLeft", 56, false, Qt::Key_Alt},
    {"Space", 57, false, Qt::Key_Space},
    {"F1", 59, false, Qt::Key_F1},
    {"F2", 60, false, Qt::Key_F2},
    {"F3", 61, false, Qt::Key_F3},
    {"F4", 62, false, Qt::Key_F4},
    {"F5", 63, false, Qt::Key_F5},
    {"F6", 64, false, Qt::Key_F6},
    {"F7", 65, false, Qt::Key_F7},
    {"F8", 66, false, Qt::Key_F8},
    {"F9", 67, false, Qt::Key_F9},
    {"F10", 68, false, Qt::Key_F10},
    {"F11", 87, false, Qt::Key_F11},
    {"F12", 88, false, Qt::Key_F12},
    {"Home", 71, true, Qt::Key_Home},
    {"ArrowUp", 72, true, Qt::Key_Up},
    {"PageUp", 73, true, Qt::Key_PageUp},
    {"ArrowLeft", 75, true, Qt::Key_Left},
    {"ArrowRight", 77, true, Qt::Key_Right},
    {"End", 79, true, Qt::Key_End},
    {"ArrowDown", 80, true, Qt::Key_Down},
    {"PageDown", 81, true, Qt::Key_PageDown},
    {"Insert", 82, true, Qt::Key_Insert},
    {"Delete", 83, true, Qt::Key_Delete},
};

// Linux's evdev numbers the navigation block on its own rather than by set 1's extended codes.
constexpr struct {
  unsigned setOne;
  unsigned evdev;
} kEvdevExtended[] = {{71, 102}, {72, 103}, {73, 104}, {75, 105}, {77, 106},
                      {79, 107}, {80, 108}, {81, 109}, {82, 110}, {83, 111}};

// Converts a place into the number Qt reports as the native scan code. KeyA is 30 on Windows and
// 30 + 8 = 38 on Linux; Home is 71 + 256 = 327 on Windows and 102 + 8 = 110 on Linux.
unsigned nativeCodeOf(const KeyPlace& place) {
#if defined(Q_OS_WIN)
  // Windows marks an extended key with the bit above the low byte.
  return place.setOne + (place.extended ? 0x100u : 0u);
#else
  // X11 and Wayland keycodes are the evdev code plus 8.
  constexpr unsigned kXkbOffset = 8;
  if (!place.extended) return place.setOne + kXkbOffset;
  for (const auto& pair : kEvdevExtended) {
    if (pair.setOne == place.setOne) return pair.evdev + kXkbOffset;
  }
  // An extended key with no evdev pair gets 0, which keyCodeForScanCode turns away before
  // searching, so it matches nothing. A new extended place therefore needs a line in
  // kEvdevExtended as well.
  return 0;
#endif
}

}  // namespace

std::string_view keyCodeForScanCode(unsigned scanCode) {
  // Zero means that no scan code was reported, as with events made by a program.
  if (scanCode == 0) return {};
  for (const KeyPlace& place : kPlaces) {
    if (nativeCodeOf(place) == scanCode) return place.code;
  }
  return {};
}

// Matches the key value, which follows the layout and the modifiers: Shift+1 on a US layout
// arrives as Key_Exclam and finds nothing, while a plain 1 gives "Digit1".
std::string_view keyCodeForQtKey(int qtKey) {
  for (const KeyPlace& place : kPlaces) {
    if (place.qtKey == qtKey) return place.code;
  }
  return {};
}

std::string_view physicalKeyCode(const QKeyEvent& event) {
#if defined(Q_OS_MACOS)
  // macOS reports no scan code that maps to these places; its key values already follow the key.
  return keyCodeForQtKey(event.key());
#else
  const std::string_view byPlace = keyCodeForScanCode(event.nativeScanCode());
  if (!byPlace.empty()) return byPlace;
  // A scan code that is present but not listed yields an empty view rather than a guess from the
  // key value. Keypad 7 would otherwise arrive as Key_7 and be taken for "Digit7".
  return event.nativeScanCode() == 0 ? keyCodeForQtKey(event.key()) : std::string_view{};
#endif
}

}  // namespace molvar::shell
