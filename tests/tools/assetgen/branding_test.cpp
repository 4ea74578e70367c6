// The application icon and the logo.
#include <gtest/gtest.h>

#include <cstdlib>

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QXmlStreamReader>

#include "branding.h"
#include "tools/assetgen/asset_reader.h"

namespace molvar {
namespace {

// QRgb packs alpha, red, green and blue from the top byte down, so this is the opaque form of the
// #f18a51 that the logo test looks for.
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
  // One pixel exactly equal to the accent is enough, and both loops stop at it; a blended edge
  // pixel does not count.
  bool showsAccent = false;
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
  // Malformed XML also makes atEnd() true, so the loop ends either way and hasError() below tells
  // the two endings apart.
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    if (xml.name() == QLatin1String("svg")) rootIsSvg = xml.attributes().hasAttribute("viewBox");
    if (xml.name() == QLatin1String("polygon")) {
      ++shapes;
      usesAccent = usesAccent || xml.attributes().value("fill") == QLatin1String("#f18a51");
    }
  }
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  EXPECT_TRUE(rootIsSvg);
  EXPECT_GT(shapes, 0);
  EXPECT_TRUE(usesAccent);
}

// A desktop shows the scalable icon where the theme has no PNG of the size it wants: it must be the same
// picture, which the PNGs draw by sampling and the SVG by a renderer's own antialiasing.
TEST(Branding, TheScalableIconDrawsThePicturesOfThePngIcons) {
  constexpr int kSide = 128;
  constexpr int kChannelTolerance = 40;   // antialiased edges differ between the two ways of drawing
  constexpr double kMeanTolerance = 2.0;  // per channel, over the whole icon
  const std::string svg = assetgen::iconSvg();
  QSvgRenderer renderer(QByteArray(svg.data(), static_cast<qsizetype>(svg.size())));
  ASSERT_TRUE(renderer.isValid());
  QImage drawn(kSide, kSide, QImage::Format_ARGB32);
  // A new QImage starts with uninitialised pixels, so whatever the renderer leaves untouched would
  // otherwise be noise in the comparison.
  drawn.fill(Qt::transparent);
  {
    QPainter painter(&drawn);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
  }
  const assetgen::Bytes png = assetgen::iconPng(kSide);
  QImage sampled;
  ASSERT_TRUE(sampled.loadFromData(png.data(), static_cast<int>(png.size())));
  sampled = sampled.convertToFormat(QImage::Format_ARGB32);

  double total = 0;
  int far = 0;
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      const QRgb a = drawn.pixel(x, y), b = sampled.pixel(x, y);
      // Colour is weighted by its own alpha first, so the unseen colour of a transparent pixel
      // cannot count as a difference. Red 200 at alpha 128 compares as 200 * 128 / 255 = 100, and
      // at alpha 0 as 0.
      const int channels[4] = {qRed(a) * qAlpha(a) / 255 - qRed(b) * qAlpha(b) / 255,
                               qGreen(a) * qAlpha(a) / 255 - qGreen(b) * qAlpha(b) / 255,
                               qBlue(a) * qAlpha(a) / 255 - qBlue(b) * qAlpha(b) / 255,
                               qAlpha(a) - qAlpha(b)};
      for (const int d : channels) {
        total += std::abs(d);
        if (std::abs(d) > kChannelTolerance) ++far;
      }
    }
  }
  // The mean is taken over 128 * 128 * 4 = 65536 channel values, so the summed difference must
  // stay below 131072.
  EXPECT_LT(total / (kSide * kSide * 4.0), kMeanTolerance);
  // This counts channel values, not pixels: the limit is 128 * 4 = 512, and one pixel can add up
  // to four.
  EXPECT_LT(far, kSide * 4) << "only a rim of edge pixels may differ much";
}

}  // namespace
}  // namespace molvar
