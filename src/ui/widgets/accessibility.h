// What assistive technology is told of the painted controls: a slider with its value and range, a switch
// as a check box, a disclosure button with its expanded state. Qt's own description of a plain widget
// would name them but not say what they are.
#pragma once

namespace molvar::widgets {

// Installs the descriptions once per process; each control calls it as it is made.
void describeControlsToAssistiveTechnology();

}  // namespace molvar::widgets
