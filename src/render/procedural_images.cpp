/*
 * Paints the floor markings, signs and decals in code, as transparent images with worn lettering.
 * Each texture function draws its lines and text on a clear canvas, then `wear` rubs out many
 * small rectangles, and `tagged` labels the result as sRGB. The wear comes from a seeded
 * generator, so the same text gives the same scratches on each call. Drawing and wearing use
 * separate painters, and the first must end before the second begins.
 */
#include "render/procedural_images.h"

#include <QColorSpace>
#include <QPainter>
#include <QPainterPath>

#include <array>

#include "base/seeded_random.h"

namespace molvar {
namespace {

struct Wear {
  int count;
  double strength;   // times the next value
  double width;      // extra width: 1 + width × next
  double height;     // extra height: 1 + height × next; a negative value means a fixed height of -height
  double fillAlpha;  // alpha of the last fill colour, which scales each erase
};

QImage canvas(int width, int height) {
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  // A new `QImage` holds uninitialised memory, so it has to be cleared before anything is blended
  // onto it.
  image.fill(Qt::transparent);
  return image;
}

// Erasing multiplies the alpha beneath each rectangle by 1 - strength × fill alpha; premultiplied pixels
// lose colour at the same rate, so their unpremultiplied colour stays.
void wear(QImage& image, std::string_view seed, const Wear& w) {
  SeededRandom random(seed);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
  painter.setPen(Qt::NoPen);
  for (int i = 0; i < w.count; ++i) {
    // Each random value is drawn in a statement of its own, which fixes their order; reordering
    // these lines would change the pattern for a given seed. A fixed height draws no value, so
    // each rectangle then uses four instead of five.
    const double strength = w.strength * random.next();
    const double x = image.width() * random.next();
    const double y = image.height() * random.next();
    const double width = 1 + w.width * random.next();
    const double height = w.height < 0 ? -w.height : 1 + w.height * random.next();
    // For the floor paint, a strength draw of 0.5 gives 0.84 × 0.5 × 0.72 ≈ 0.30, leaving about
    // 70% of the alpha beneath. Overlapping rectangles multiply, so paint thins out gradually.
    painter.fillRect(QRectF(x, y, width, height),
                     QColor::fromRgbF(0, 0, 0, static_cast<float>(strength * w.fillAlpha)));
  }
}

QFont font(const QString& family, int pixelSize, int weight) {
  QFont f(family);
  // The hint steers Qt's choice of a substitute when the family is not installed.
  f.setStyleHint(family == "monospace" ? QFont::Monospace : QFont::SansSerif);
  f.setPixelSize(pixelSize);
  f.setWeight(static_cast<QFont::Weight>(weight));
  return f;
}

void drawText(QPainter& painter, const QFont& f, const QColor& color, QPointF baseline, const QString& text) {
  painter.setFont(f);
  painter.setPen(color);
  painter.drawText(baseline, text);
}

QImage tagged(QImage image) {
  // Only labels the image; the pixel values are not converted.
  image.setColorSpace(QColorSpace::SRgb);
  return image;
}

}  // namespace

QImage floorPaintTexture() {
  constexpr int kSize = 1024;
  constexpr int kGridLines = 9;
  QImage image = canvas(kSize, kSize);
  {
    // The block ends this painter before `wear` opens its own, as an image takes one active
    // painter at a time.
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(QColor(216, 201, 174, static_cast<int>(0.55 * 255)), 1.6));
    for (int k = 0; k < kGridLines; ++k) {
      const double p = 32 + 120 * k;
      painter.drawLine(QPointF(p, 32), QPointF(p, 992));
      painter.drawLine(QPointF(32, p), QPointF(992, p));
    }
    painter.setPen(QPen(QColor(238, 137, 67, static_cast<int>(0.9 * 255)), 5));
    // Corner position, then the direction of its arms towards the middle. The entry 990, 34, -1, 1
    // draws from (927, 34) to (990, 34) and down to (990, 97).
    constexpr std::array<std::array<double, 4>, 4> kCorners{
        {{34, 34, 1, 1}, {990, 34, -1, 1}, {990, 990, -1, -1}, {34, 990, 1, -1}}};
    for (const auto& [x, y, dx, dy] : kCorners) {
      QPainterPath bracket;
      bracket.moveTo(x + 63 * dx, y);
      bracket.lineTo(x, y);
      bracket.lineTo(x, y + 63 * dy);
      painter.drawPath(bracket);
    }
    const QColor fill(213, 193, 159, static_cast<int>(0.72 * 255));
    drawText(painter, font("monospace", 34, 600), fill, {58, 936}, "M / 01");
    drawText(painter, font("monospace", 14, 400), fill, {60, 958}, "TEST AREA");
  }
  wear(image, "paint", {9500, 0.84, 7, 3, 0.72});
  return tagged(image);
}

QImage signTexture(const QString& text, const QString& subtitle) {
  QImage image = canvas(700, 320);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    const QColor fill("#bcb5a4");
    drawText(painter, font("Arial", 207, 900), fill, {18, 216}, text);
    drawText(painter, font("monospace", 26, 600), fill, {27, 263}, subtitle);
    painter.setPen(QPen(QColor("#9c795b"), 5));
    painter.setBrush(Qt::NoBrush);
    // The pen is wider than the rectangle is high, so its outline closes into a solid bar about 8
    // pixels tall, from 283.5 to 291.5.
    painter.drawRect(QRectF(28, 286, 300, 3));
  }
  // Kept in a local because the seed is passed as a view into these bytes. The subtitle is not
  // part of it, so signs with equal text wear alike.
  const QByteArray seed = text.toUtf8();
  wear(image, {seed.constData(), static_cast<std::size_t>(seed.size())}, {6500, 0.72, 6, -2, 1});
  return tagged(image);
}

QImage decalTexture(const QString& text) {
  QImage image = canvas(384, 128);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QColor fill("#1d1e1a");
    drawText(painter, font("monospace", 76, 700), fill, {10, 87}, text);
    drawText(painter, font("monospace", 18, 700), fill, {17, 113}, "MOLVAR   /   STUDIO");
  }
  const QByteArray seed = text.toUtf8();
  // The positive height varies here, as 1 + 2 × next, unlike the sign's fixed 2 pixels.
  wear(image, {seed.constData(), static_cast<std::size_t>(seed.size())}, {600, 0.8, 4, 2, 1});
  return tagged(image);
}

}  // namespace molvar
