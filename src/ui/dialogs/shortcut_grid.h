// The keyboard reference of the settings dialog: each key cap with the text of what the key does.
#pragma once

#include <array>
#include <string_view>

#include <QWidget>

#include "scene/types.h"

namespace molvar::dialogs {

struct Shortcut {
  std::string_view keyCap;
  std::string_view labelKey;
};

// In the order the reference shows them. The keys themselves are handled by the shell.
inline constexpr std::array<Shortcut, 14> shortcutGrid{{
    {"Space", "play"},
    {"F11", "full"},
    {"H", "hideUi"},
    {"R", "resetCamera"},
    {"F", "focus"},
    {"Ctrl+S", "save"},
    {"Ctrl+Z", "back"},
    {"Ctrl+Shift+Z", "redo"},
    {"Ctrl+D", "duplicate"},
    {"Del", "delete"},
    {"Ctrl+O", "sceneFile"},
    {"F1", "shortcuts"},
    {"Ctrl+Q", "quit"},
    {"Esc", "close"},
}};

// Two columns of rows, each the label at the left and the key cap in its small framed box at the right.
QWidget* makeShortcutGrid(Language language, QWidget* parent);

}  // namespace molvar::dialogs
