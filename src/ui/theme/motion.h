// Reduced motion: the interface has no animations or transitions of its own, and with reduced motion on
// it also turns off every one that Qt would add (menus and drop-down lists sliding or fading open,
// tooltips fading in). Widgets that ever move on their own ask `reducedMotion` first.
#pragma once

namespace molvar::theme {

// Set from the Preferences' `reduced`; applies at once to the whole application.
void setReducedMotion(bool reduced);
bool reducedMotion();

// Turns off Qt's own interface effects; the theme does this at start whatever the setting, since every
// state change of the design is immediate.
void disableInterfaceEffects();

}  // namespace molvar::theme
