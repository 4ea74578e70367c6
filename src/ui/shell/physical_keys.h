// Keys by their place on the keyboard, not by the character they type: "KeyW" is the key left of "KeyE"
// on every layout, so W A S D steer the same on QWERTY, AZERTY and Turkish F keyboards.
//
// The place comes from the key event's native scan code (X11 and Wayland: the evdev code plus 8; Windows:
// the set-1 scan code, 0x100 added for extended keys). Events without one (synthesised by tests or by
// accessibility tools) fall back to the key they name, read as on a US layout.
#pragma once

#include <string_view>

class QKeyEvent;

namespace molvar::shell {

// The key code of the event ("KeyW", "Space", "F11", "Delete", "Escape", "Digit1", …), or empty when the
// key has none that Molvar knows.
std::string_view physicalKeyCode(const QKeyEvent& event);

// The lookups behind it, for tests: by native scan code (0: none), and by Qt's key value.
std::string_view keyCodeForScanCode(unsigned scanCode);
std::string_view keyCodeForQtKey(int qtKey);

}  // namespace molvar::shell
