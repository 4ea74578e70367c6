// The style of the shell's regions (header, navigation, stage actions, viewport layers, transport, replay
// popover, inspector frame, library strip, status bar), written from the theme's colours and measures
// on top of the application's sheet, which dresses the controls themselves.
#pragma once

#include <QString>

namespace molvar::shell {

QString shellStyleSheet();
// The toast's and its undo button's own sheet.
QString toastStyleSheet();

// The sheet's source, each colour written "@Name" or "@Name/off" as in the theme's own sheet.
QString shellStyleSheetTemplate();

}  // namespace molvar::shell
