// What assistive technology is told of the painted controls: a slider with its value and range, a switch
// as a check box, a disclosure button with its expanded state. Qt's own description of a plain widget
// would name them but not say what they are.
#pragma once

#include <QAccessible>

class QWidget;

namespace molvar::widgets {

// Installs the descriptions once per process; each control calls it as it is made.
void describeControlsToAssistiveTechnology();

// A button that is marked active by what it stands for rather than by a click of its own (the tool in
// use, the gravity preset the scene has): described as a checkable button, checked while active. Call it
// as the button is made and whenever the mark changes; a screen reader hears of each change.
void setAccessiblyActive(QWidget& button, bool active);

// A widget whose role Qt's description gets wrong (a frame that is the status bar, the 3D view that is a
// canvas, not a filler); set as the widget is made, before anything asks for its description.
void setAccessibleRole(QWidget& widget, QAccessible::Role role);

}  // namespace molvar::widgets
