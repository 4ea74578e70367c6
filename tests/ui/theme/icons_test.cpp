// The line icons: every picture the interface names is installed, draws at an icon button's 34 × 34 in
// the colour of each state, keeps its thin stroke, and is as sharp at a ratio of 2 as at 1.
#include <gtest/gtest.h>

#include <QImage>

#include "theme_app.h"
#include "ui/theme/icons.h"
#include "ui/theme/measures.h"

namespace molvar::theme {
namespace {

// Pixels drawn in exactly the colour (fully covered by the stroke), and pixels drawn at all.
struct Ink {
  int exact = 0;
  int any = 0;
};

Ink inkOf(const QImage& image, Colour colour) {
  Ink ink;
  const QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < pixels.height(); ++y) {
    for (int x = 0; x < pixels.width(); ++x) {
      const QRgb p = pixels.pixel(x, y);
      if (qAlpha(p) == 0) continue;
      ++ink.any;
      if (qAlpha(p) == 255 && qRed(p) == colour.r && qGreen(p) == colour.g && qBlue(p) == colour.b)
        ++ink.exact;
    }
  }
  return ink;
}

const std::string_view kNamedPictures[] = {
    icon::kPointer,
    icon::kOpenHand,
    icon::kArrowRight,
    icon::kArrowDown,
    icon::kBolt,
    icon::kWind,
    icon::kOrbit,
    icon::kBox,
    icon::kWasteBin,
    icon::kFolder,
    icon::kSpeaker,
    icon::kSpeakerOff,
    icon::kSliders,
    icon::kMaximize,
    icon::kBackArrow,
    icon::kDisk,
    icon::kCamera,
    icon::kEyeOff,
    icon::kLayers,
    icon::kAperture,
    icon::kPlay,
    icon::kPause,
    icon::kStep,
    icon::kToStart,
    icon::kGauge,
    icon::kPulse,
    icon::kCross,
    icon::kTarget,
    icon::kMove,
    icon::kCrosshair,
    icon::kSheets,
    icon::kChevronDown,
    icon::kChevronRight,
    icon::kArrowUpRight,
    icon::kBoxPlus,
    icon::kCylinder,
    icon::kPanelTopBar,
    icon::kTriangle,
    icon::kSquare,
    icon::kStackedLayers,
    icon::kFourWayArrows,
    icon::kClockwise,
    icon::kResizeFrame,
    icon::kChainLink,
    icon::kBrokenLink,
    icon::kSheetPlus,
    icon::kArrowDownOntoLine,
    icon::kArrowUpFromLine,
    icon::kInformation,
};

TEST(Icons, EveryNamedPictureIsInstalled) {
  const ThemeStart& start = testing::themedApplication();
  EXPECT_GT(start.icons, 0) << "no icons in the asset table; run scripts/setup, then build";
  for (const std::string_view name : kNamedPictures) {
    EXPECT_TRUE(IconLibrary::instance().contains(name)) << name;
  }
}

TEST(Icons, EachDrawsAt34InTheColourOfEachState) {
  testing::themedApplication();
  const IconLibrary& library = IconLibrary::instance();
  for (const std::string& name : library.names()) {
    SCOPED_TRACE(name);
    for (const IconState state : {IconState::normal, IconState::hover, IconState::active}) {
      const Colour colour = colourFor(icons::kIconButton, state);
      const QPixmap drawn = library.pixmap(name, icons::kIconButton, state, kIconButton.size, 1.0);
      ASSERT_EQ(drawn.size(), QSize(kIconButton.size, kIconButton.size));
      const Ink ink = inkOf(drawn.toImage(), colour);
      EXPECT_GT(ink.exact, 8) << "too little of the state's colour";
      // A line drawing, not a filled square: most of the square stays clear.
      EXPECT_LT(ink.any, kIconButton.size * kIconButton.size * 3 / 4);
    }
  }
}

TEST(Icons, DisabledIsTheNormalColourAtTheDisabledOpacity) {
  testing::themedApplication();
  const QImage drawn =
      IconLibrary::instance().pixmap(icon::kBolt, icons::kIconButton, IconState::disabled, 34, 1.0).toImage();
  int strongest = 0;
  for (int y = 0; y < drawn.height(); ++y) {
    for (int x = 0; x < drawn.width(); ++x) strongest = std::max(strongest, qAlpha(drawn.pixel(x, y)));
  }
  EXPECT_NEAR(strongest, 255 * kDisabledOpacity, 2);
}

TEST(Icons, StrokeIsSetToTheThemeWidth) {
  testing::themedApplication();
  const QByteArray svg = IconLibrary::instance().recoloured(icon::kBolt, token::kAccent);
  EXPECT_TRUE(svg.contains("stroke-width=\"1.65\""));
  EXPECT_TRUE(svg.contains("#f18a51"));
  EXPECT_FALSE(svg.contains("currentColor"));
}

TEST(Icons, DrawAtTheDevicePixelRatio) {
  testing::themedApplication();
  const IconLibrary& library = IconLibrary::instance();
  const QPixmap single = library.pixmap(icon::kWind, token::kAccent, kIconButton.size, 1.0);
  const QPixmap twice = library.pixmap(icon::kWind, token::kAccent, kIconButton.size, 2.0);
  EXPECT_EQ(twice.size(), QSize(kIconButton.size, kIconButton.size) * 2);
  EXPECT_EQ(twice.devicePixelRatio(), 2.0);
  // Drawn at the device resolution, not scaled up: the stroke is twice as wide and twice as long in device
  // pixels, so its fully covered core grows far more than fourfold from a thin antialiased line.
  const int exactSingle = inkOf(single.toImage(), token::kAccent).exact;
  const int exactTwice = inkOf(twice.toImage(), token::kAccent).exact;
  EXPECT_GT(exactTwice, 4 * exactSingle);
}

TEST(Icons, QIconFollowsModesAndAMissingNameKeepsItsSpace) {
  testing::themedApplication();
  const QIcon tinted = IconLibrary::instance().icon(icon::kDisk, icons::kIconButton);
  const QImage on = tinted.pixmap(QSize(34, 34), QIcon::Normal, QIcon::On).toImage();
  EXPECT_GT(inkOf(on, state::kIconButtonActiveText).exact, 8);
  const QPixmap missing = IconLibrary::instance().pixmap("no-such-icon", token::kAccent, 34, 1.0);
  EXPECT_EQ(missing.size(), QSize(34, 34));
  EXPECT_EQ(inkOf(missing.toImage(), token::kAccent).any, 0);
}

TEST(Icons, TheLogoDrawsInItsOwnColours) {
  testing::themedApplication();
  const QPixmap logo = IconLibrary::instance().logo(kHeader.logo, 2.0);
  EXPECT_EQ(logo.size(), QSize(68, 68));
  EXPECT_GT(inkOf(logo.toImage(), token::kAccent).exact, 100);
}

}  // namespace
}  // namespace molvar::theme
