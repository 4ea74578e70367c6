// Molvar's one dark, warm theme: the entry that dresses the application at start.
//
// The theme is a set of named constants, each with one home:
//   colours.h       the nine colour tokens and every state colour
//   typography.h    the families, weights and type of each element
//   measures.h      control and region measures that never change
//   layout_rules.h  the breakpoints and the measures that follow the window's size
//   icons.h         the line icons, recoloured per state
//   motion.h        reduced motion
// and the Qt dressing made from them: style_sheet.h, palette.h, fonts.h, focus_ring.h.
#pragma once

#include <QString>

#include "ui/theme/fonts.h"

class QApplication;
class QWidget;

namespace molvar {
class AssetTable;
}

namespace molvar::theme {

struct ThemeStart {
  FontRegistration fonts;
  int icons = 0;  // line icons read from the asset table and ready to draw
  bool ok() const { return fonts.ok(); }
};

// Registers the embedded fonts and icons, and sets the style, the dark palette, the body font, the style
// sheet, the focus rings and the immediate (effect-free) interface behaviour. Call once, after the
// QApplication exists and before the first window is made. A failed font leaves its text in a fallback
// face and is reported, never fatal.
ThemeStart applyTheme(QApplication& application, const AssetTable& assets);

// The same from the program's own embedded assets.
ThemeStart applyTheme(QApplication& application);

// The variants that the style sheet knows, set on a widget as the property `molvarRole`.
enum class Role {
  standard,     // QPushButton: the standard button
  primary,      // QPushButton: the accent-coloured button of a row
  text,         // QPushButton: a text button (library link)
  module,       // QPushButton: a module of the build panel, icon and text at the left
  structure,    // QPushButton: an entry of the structure list
  objectName,   // QLineEdit: the object's name, full width and weight 600
  saveName,     // QLineEdit: a local save's name, borderless
  vectorInput,  // QLineEdit: one number of a VectorField, inside the field's own box
};

void setRole(QWidget& widget, Role role);
QString roleName(Role role);

}  // namespace molvar::theme
