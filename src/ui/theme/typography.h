// The three embedded families, the weights each is used at, and the type of every element that has
// its own. Body text is 13 px Inter 400; an element missing here uses the body type.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include <QFont>

#include "ui/theme/colours.h"

namespace molvar::theme {

enum class Family { body, display, mono };

// The family name as the font files declare it.
std::string_view familyName(Family family);

// Weights each family is drawn at; the embedded faces cover exactly these.
std::span<const int> weightsOf(Family family);

struct TypeStyle {
  Family family = Family::body;
  int weight = 400;
  double pixelSize = 13;
  double lineHeight = 0;         // a multiple of the size; 0 leaves the face's own
  double letterSpacingEm = 0;    // extra space after each letter, in ems
  bool upperCase = false;        // set in capitals by the interface's language (TypeLabel, upperText)
  std::optional<Colour> colour;  // absent: the surrounding text colour

  constexpr TypeStyle() = default;
  constexpr TypeStyle(Family f, int w, double size) : family(f), weight(w), pixelSize(size) {}

  constexpr TypeStyle lines(double height) const { return with(&TypeStyle::lineHeight, height); }
  constexpr TypeStyle spaced(double em) const { return with(&TypeStyle::letterSpacingEm, em); }
  constexpr TypeStyle capitals() const { return with(&TypeStyle::upperCase, true); }
  constexpr TypeStyle in(Colour c) const {
    TypeStyle copy = *this;
    copy.colour = c;
    return copy;
  }

 private:
  template <typename T>
  constexpr TypeStyle with(T TypeStyle::*field, T value) const {
    TypeStyle copy = *this;
    copy.*field = value;
    return copy;
  }
};

namespace type {
inline constexpr TypeStyle kBody{};
inline constexpr TypeStyle kBrandName =
    TypeStyle{Family::display, 700, 28}.lines(0.91).spaced(0.085).in(state::kBrandName);
inline constexpr TypeStyle kBrandSubtitle =
    TypeStyle{Family::mono, 500, 8}.lines(1).spaced(0.15).in(token::kMuted);
// The scene title's size follows the window (sceneTitlePixelSize); 32 is its smallest.
inline constexpr TypeStyle kSceneTitle =
    TypeStyle{Family::display, 700, 32}.lines(0.97).in(state::kSceneTitle);
inline constexpr TypeStyle kSceneKicker =
    TypeStyle{Family::mono, 500, 9}.lines(1.2).spaced(0.105).capitals().in(state::kSceneKicker);
inline constexpr TypeStyle kPanelHeading = TypeStyle{Family::display, 600, 21}.lines(1).spaced(0.02);
inline constexpr TypeStyle kSectionHeading =
    TypeStyle{Family::mono, 500, 10}.spaced(0.095).capitals().in(state::kSectionHeading);
inline constexpr TypeStyle kStatisticsFigure =
    TypeStyle{Family::display, 600, 31}.lines(0.85).in(state::kStatisticsFigure);
inline constexpr TypeStyle kDialogTitle =
    TypeStyle{Family::display, 700, 29}.lines(1).in(state::kDialogTitle);
inline constexpr TypeStyle kAboutName = TypeStyle{Family::display, 700, 48}.lines(0.9).spaced(0.13);
inline constexpr TypeStyle kClock = TypeStyle{Family::mono, 500, 13}.spaced(0.015).in(state::kClock);
inline constexpr TypeStyle kStatusBar = TypeStyle{Family::mono, 500, 9}.in(state::kStatusBarText);
inline constexpr TypeStyle kViewChip = TypeStyle{Family::mono, 500, 10};
inline constexpr TypeStyle kViewHint = TypeStyle{Family::mono, 500, 9};
inline constexpr TypeStyle kSliderReadout = TypeStyle{Family::mono, 500, 10}.in(state::kSliderReadout);
inline constexpr TypeStyle kFactList = TypeStyle{Family::mono, 500, 10};
inline constexpr TypeStyle kKeyCap = TypeStyle{Family::mono, 500, 10}.in(state::kKeyCapText);
inline constexpr TypeStyle kSegmentButton = TypeStyle{Family::mono, 500, 9};
inline constexpr TypeStyle kVectorCaption = TypeStyle{Family::mono, 500, 9}.in(state::kVectorAxis);
inline constexpr TypeStyle kDisclosureSign = TypeStyle{Family::mono, 500, 12}.in(state::kDisclosureSign);
inline constexpr TypeStyle kTab = TypeStyle{Family::body, 600, 11};
inline constexpr TypeStyle kStandardButton = TypeStyle{Family::body, 600, 11};
inline constexpr TypeStyle kChoiceBox = TypeStyle{Family::body, 500, 11};
inline constexpr TypeStyle kModuleButton = TypeStyle{Family::body, 400, 10};
inline constexpr TypeStyle kTextButton = TypeStyle{Family::body, 600, 10};
// Slider, switch and form row labels; the same in the settings dialog; statistics labels and captions.
inline constexpr TypeStyle kSmallLabel = TypeStyle{Family::body, 400, 11};
inline constexpr TypeStyle kSettingsLabel = TypeStyle{Family::body, 400, 12};
inline constexpr TypeStyle kCaption = TypeStyle{Family::body, 400, 10};
inline constexpr TypeStyle kToast = TypeStyle{Family::body, 500, 13}.in(state::kToastText);
inline constexpr TypeStyle kAboutLine = TypeStyle{Family::mono, 500, 10}.in(token::kMuted);
}  // namespace type

// The font of a type style, with the design's fallbacks behind the embedded family.
QFont font(const TypeStyle& style);

// The same style at another size (the scene title, the narrow-window variants).
QFont font(const TypeStyle& style, double pixelSize);

// The height of one line of the style in logical pixels: the size times its line height, or the face's
// own line spacing when the style leaves it.
int lineHeightPx(const TypeStyle& style);

// 3.2 % of the window width, held between 32 and 49.
double sceneTitlePixelSize(int windowWidth);

}  // namespace molvar::theme
