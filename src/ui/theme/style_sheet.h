// The application's style sheet, written from the theme's colours, type and measures. It dresses Qt's own
// widgets (buttons, text fields, drop-down lists, scroll bars, tabs, menus, tooltips); the controls that a
// sheet cannot draw are painted by the widgets in ui/widgets.
//
// Variants are chosen with the dynamic property `molvarRole` (see `setRole` in theme.h); a button marked
// active is a checkable button that is checked.
#pragma once

#include <QString>

namespace molvar::theme {

QString styleSheet();

// The sheet's source, with each colour written as "@Name" (a state colour or a token, "@line-soft") or
// "@Name/off" (the same at the disabled opacity); `styleSheet` is this with every name replaced. An
// unknown name is left in place, where the tests find it.
QString styleSheetTemplate();

// A sheet's source with every "@Name" and "@Name/off" replaced by its colour, as above; the shell's own
// sheet is written the same way.
QString expandColours(const QString& source);

}  // namespace molvar::theme
