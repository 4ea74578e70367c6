// The keyboard reference of the settings dialog: each key cap with the text of what the key does.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include <QWidget>

#include "scene/types.h"

namespace molvar::dialogs {

struct Shortcut {
  std::string_view keyCap;
  std::string_view labelKey;
};

// The keys of the window, in the order the reference shows them, before the number keys of the tools
// (from the key table, each labelled with its tool's name). The keys themselves are handled by the shell.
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

// Every row of the reference: the window's keys, then the number keys of the toolbox, then Esc.
std::vector<Shortcut> shortcutRows();

// Two columns of rows, each the label at the left and the key cap in its small framed box at the right.
QWidget* makeShortcutGrid(Language language, QWidget* parent);

}  // namespace molvar::dialogs
