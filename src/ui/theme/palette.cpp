/*
 * Builds the application palette from the theme's colour constants, one role at a time. A helper
 * fills the three colour groups of a role, so the role list below names one colour per role and
 * never deals with the disabled look.
 */
#include "ui/theme/palette.h"

#include "ui/theme/colours.h"

namespace molvar::theme {

namespace {

// Active and Inactive get the same colour, so a window does not change its look when it loses
// focus. Disabled gets that colour faded by the opacity the style sheet also uses for "/off".
void setRole(QPalette& palette, QPalette::ColorRole role, Colour colour) {
  palette.setColor(QPalette::Active, role, qcolor(colour));
  palette.setColor(QPalette::Inactive, role, qcolor(colour));
  palette.setColor(QPalette::Disabled, role, qcolor(colour.faded(kDisabledOpacity)));
}

}  // namespace

QPalette darkPalette() {
  QPalette palette;
  setRole(palette, QPalette::Window, token::kBg);
  setRole(palette, QPalette::WindowText, token::kBaseText);
  setRole(palette, QPalette::Base, state::kFieldBackground);
  setRole(palette, QPalette::AlternateBase, token::kPanel);
  setRole(palette, QPalette::Text, state::kFieldText);
  setRole(palette, QPalette::PlaceholderText, token::kMuted);
  setRole(palette, QPalette::Button, state::kButtonBackground);
  setRole(palette, QPalette::ButtonText, state::kButtonText);
  setRole(palette, QPalette::BrightText, state::kButtonHoverText);
  setRole(palette, QPalette::Highlight, state::kIconButtonActiveBackground);
  setRole(palette, QPalette::HighlightedText, state::kButtonHoverText);
  setRole(palette, QPalette::ToolTipBase, state::kDialogPanel);
  setRole(palette, QPalette::ToolTipText, token::kBaseText);
  setRole(palette, QPalette::Link, state::kLibraryLink);
  // Visited links share the colour of unvisited ones, so following a link changes nothing on
  // screen.
  setRole(palette, QPalette::LinkVisited, state::kLibraryLink);
  // The bevel roles: lines and the surfaces on either side of them.
  setRole(palette, QPalette::Light, state::kButtonHoverBorder);
  setRole(palette, QPalette::Midlight, state::kChoiceBorder);
  setRole(palette, QPalette::Mid, token::kLine);
  setRole(palette, QPalette::Dark, token::kLineSoft);
  setRole(palette, QPalette::Shadow, token::kPageBackground);
  return palette;
}

}  // namespace molvar::theme
