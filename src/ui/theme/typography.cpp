/*
 * Turns the theme's type styles into QFont objects and pixel measures. Family choices map to face
 * names, fallbacks and a style hint; sizes may be fractional until the font is made. Line heights
 * come from the style where it gives one, and otherwise from the metrics of the finished font.
 */
#include "ui/theme/typography.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <QFontMetricsF>
#include <QStringList>

namespace molvar::theme {

namespace {

constexpr std::array kBodyWeights = {400, 500, 600, 700};
constexpr std::array kDisplayWeights = {600, 700};
constexpr std::array kMonoWeights = {500};

constexpr double kSceneTitleShare = 0.032;
constexpr double kSceneTitleSmallest = 32;
constexpr double kSceneTitleLargest = 49;

// Behind each embedded family, the faces the design falls back to while it is missing.
QStringList familiesOf(Family family) {
  switch (family) {
    case Family::display: return {QStringLiteral("Barlow Condensed"), QStringLiteral("Impact")};
    case Family::mono: return {QStringLiteral("IBM Plex Mono"), QStringLiteral("Consolas")};
    case Family::body: break;
  }
  return {QStringLiteral("Inter")};
}

QFont::StyleHint hintOf(Family family) {
  // The hint guides Qt's substitute when none of the listed families is installed.
  return family == Family::mono ? QFont::Monospace : QFont::SansSerif;
}

}  // namespace

std::string_view familyName(Family family) {
  switch (family) {
    case Family::display: return "Barlow Condensed";
    case Family::mono: return "IBM Plex Mono";
    case Family::body: break;
  }
  return "Inter";
}

// The span points into the constant arrays above, which live as long as the program, so callers
// may keep it.
std::span<const int> weightsOf(Family family) {
  switch (family) {
    case Family::display: return kDisplayWeights;
    case Family::mono: return kMonoWeights;
    case Family::body: break;
  }
  return kBodyWeights;
}

QFont font(const TypeStyle& style, double pixelSize) {
  QFont result;
  result.setFamilies(familiesOf(style.family));
  result.setStyleHint(hintOf(style.family));
  result.setWeight(QFont::Weight(style.weight));
  // Qt takes whole pixels here, so 38.4 becomes 38. The letter spacing below uses the unrounded
  // size.
  result.setPixelSize(static_cast<int>(std::lround(pixelSize)));
  // Ems become pixels: 0.085 em at 28 px is 2.38 px after each letter.
  if (style.letterSpacingEm != 0) {
    result.setLetterSpacing(QFont::AbsoluteSpacing, style.letterSpacingEm * pixelSize);
  }
  // Hinting would snap the condensed display face's stems to whole pixels and thin it at small sizes.
  result.setHintingPreference(QFont::PreferNoHinting);
  return result;
}

QFont font(const TypeStyle& style) { return font(style, style.pixelSize); }

int lineHeightPx(const TypeStyle& style) {
  // Rounded up so that the line is never shorter than the style asks: 28 px times 0.91 is 25.48,
  // which gives 26.
  if (style.lineHeight > 0) return static_cast<int>(std::ceil(style.pixelSize * style.lineHeight));
  return static_cast<int>(std::ceil(QFontMetricsF(font(style)).lineSpacing()));
}

// A width of 1200 gives 38.4; 900 would give 28.8 and is raised to 32; 1600 would give 51.2 and is
// held at 49.
double sceneTitlePixelSize(int windowWidth) {
  return std::clamp(windowWidth * kSceneTitleShare, kSceneTitleSmallest, kSceneTitleLargest);
}

}  // namespace molvar::theme
