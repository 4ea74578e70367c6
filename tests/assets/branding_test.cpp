// The application icon and the logo.
#include <gtest/gtest.h>

#include <QImage>
#include <QXmlStreamReader>

#include "assets/asset_reader.h"

namespace molvar {
namespace {

// QRgb is laid out as 0xAARRGGBB, so this is fully opaque f18a51, the same colour the logo test
// looks for as text.
constexpr QRgb kAccent = 0xfff18a51;

TEST(Branding, TheIconIsAnOpaqueTileWithTransparentCornersAtLeast256Square) {
  QImage icon;
  ASSERT_TRUE(icon.load(QString::fromStdString(testing::assetPath("branding/icon.png"))));
  EXPECT_GE(icon.width(), 256);
  EXPECT_EQ(icon.width(), icon.height());
  EXPECT_TRUE(icon.hasAlphaChannel());
  EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0);
  EXPECT_EQ(qAlpha(icon.pixel(icon.width() - 1, icon.height() - 1)), 0);
  EXPECT_EQ(qAlpha(icon.pixel(icon.width() / 2, icon.height() / 2)), 255);
  bool showsAccent = false;
  // Both loops stop at the first match. The comparison includes alpha, so a translucent pixel of
  // the same colour does not count.
  for (int y = 0; y < icon.height() && !showsAccent; ++y) {
    for (int x = 0; x < icon.width() && !showsAccent; ++x) showsAccent = icon.pixel(x, y) == kAccent;
  }
  EXPECT_TRUE(showsAccent);
}

TEST(Branding, TheLogoIsAnSvgDrawnInTheAccentColour) {
  const auto bytes = testing::readAsset("branding/logo.svg");
  ASSERT_TRUE(bytes.has_value());
  QXmlStreamReader xml(
      QByteArray(reinterpret_cast<const char*>(bytes->data()), static_cast<qsizetype>(bytes->size())));
  bool rootIsSvg = false, usesAccent = false;
  int shapes = 0;
  // A parse error also makes atEnd() true, so malformed XML ends the loop and is reported by the
  // hasError() check after it.
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    if (xml.name() == QLatin1String("svg")) rootIsSvg = xml.attributes().hasAttribute("viewBox");
    if (xml.name() == QLatin1String("polygon")) {
      ++shapes;
      // One polygon in the accent colour is enough; the others may have any fill.
      usesAccent = usesAccent || xml.attributes().value("fill") == QLatin1String("#f18a51");
    }
  }
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  EXPECT_TRUE(rootIsSvg);
  EXPECT_GT(shapes, 0);
  EXPECT_TRUE(usesAccent);
}

}  // namespace
}  // namespace molvar
