/*
 * Turns SVG text into pixmaps of a requested colour, size and pixel ratio. IconLibrary::load fills
 * the shared map of drawings and has to run before icons are requested, because a name not found
 * gives a blank pixmap that is cached like a real one. A request looks in QPixmapCache first, and
 * otherwise recolours the SVG text and rasterises it with render(). A QIcon made here holds no
 * pictures: its engine goes back to the library for each size and state.
 */
#include "ui/theme/icons.h"

#include <cmath>

#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>

#include "assets/asset_table.h"
#include "ui/text/qt_text.h"
#include "ui/theme/measures.h"

namespace molvar::theme {

namespace {

constexpr std::string_view kIconFolder = "assets/icons/";
constexpr std::string_view kIconSuffix = ".svg";
constexpr std::string_view kLogoKey = "assets/branding/logo.svg";

QByteArray bytesOf(const AssetRead& read) {
  return QByteArray(reinterpret_cast<const char*>(read.bytes.data()),
                    static_cast<qsizetype>(read.bytes.size()));
}

// Sizes are rounded up to whole device pixels: 15 logical at a ratio of 1.5 is 22.5, so the image
// is 23 wide. Empty or invalid SVG leaves the image transparent but full-sized.
QImage render(const QByteArray& svg, QSize logical, qreal ratio, qreal opacity) {
  const QSize device(static_cast<int>(std::ceil(logical.width() * ratio)),
                     static_cast<int>(std::ceil(logical.height() * ratio)));
  QImage image(device, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QSvgRenderer renderer(svg);
  if (renderer.isValid()) {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(opacity);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(device)));
  }
  // Set only after painting. Set earlier, it would make QPainter scale the drawing by the ratio a
  // second time.
  image.setDevicePixelRatio(ratio);
  return image;
}

// QPixmapCache is shared by the whole application, so the prefix keeps these keys apart from those
// of other users.
QString cacheKey(std::string_view name, Colour colour, int size, qreal ratio) {
  return QStringLiteral("molvar-icon:%1:%2:%3:%4")
      .arg(fromUtf8(name))
      .arg(QString::fromStdString(hexText(colour)))
      .arg(size)
      .arg(ratio);
}

// Qt asks an icon for a pixmap per mode, state, size and ratio; each is drawn fresh in its state's colour.
class TintedIconEngine : public QIconEngine {
 public:
  TintedIconEngine(std::string name, IconColours colours) : name_(std::move(name)), colours_(colours) {}

  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
    const int side = std::min(size.width(), size.height());
    return IconLibrary::instance().pixmap(name_, colours_, stateOf(mode, state), side, scale);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return scaledPixmap(size, mode, state, 1.0);
  }
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    const qreal ratio = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;
    const QPixmap drawn = scaledPixmap(rect.size(), mode, state, ratio);
    // The pixmap's size is in device pixels, while the rectangle is logical. In a 24 by 16
    // rectangle at ratio 2 the pixmap is 32 px square, shown as 16, and starts 4 from the left.
    const QSizeF shown = QSizeF(drawn.size()) / drawn.devicePixelRatio();
    painter->drawPixmap(QPointF(rect.x() + (rect.width() - shown.width()) / 2,
                                rect.y() + (rect.height() - shown.height()) / 2),
                        drawn);
  }
  QIconEngine* clone() const override { return new TintedIconEngine(name_, colours_); }
  QString key() const override { return QStringLiteral("molvar-tinted"); }

 private:
  // The order decides when several apply: disabled beats checked, and a checked button under the
  // pointer takes the active colour, not the hover one.
  static IconState stateOf(QIcon::Mode mode, QIcon::State state) {
    if (mode == QIcon::Disabled) return IconState::disabled;
    if (mode == QIcon::Selected || state == QIcon::On) return IconState::active;
    if (mode == QIcon::Active) return IconState::hover;
    return IconState::normal;
  }

  std::string name_;
  IconColours colours_;
};

}  // namespace

Colour colourFor(const IconColours& colours, IconState state) {
  switch (state) {
    case IconState::hover: return colours.hover;
    case IconState::active: return colours.active;
    case IconState::disabled: return colours.disabled();
    case IconState::normal: break;
  }
  return colours.normal;
}

IconLibrary& IconLibrary::instance() {
  static IconLibrary library;
  return library;
}

int IconLibrary::load(const AssetTable& assets) {
  drawings_.clear();
  for (const AssetEntry& entry : assets.entries()) {
    if (!entry.path.starts_with(kIconFolder) || !entry.path.ends_with(kIconSuffix)) continue;
    // An entry that cannot be unpacked is left out of the map and of the returned count; the
    // others still load.
    const AssetRead read = decompressEntry(entry);
    if (!read.ok()) continue;
    const std::string_view file = entry.path.substr(kIconFolder.size());
    // Cuts the folder and the suffix: "assets/icons/arrow-down.svg" becomes "arrow-down". If two
    // entries give the same name, emplace keeps the first.
    drawings_.emplace(std::string(file.substr(0, file.size() - kIconSuffix.size())), bytesOf(read));
  }
  const AssetRead logo = assets.bytes(kLogoKey);
  logo_ = logo.ok() ? bytesOf(logo) : QByteArray();
  // Without this, pictures of the earlier drawings would still be found under the same keys. It
  // empties the cache for the whole application.
  QPixmapCache::clear();
  return static_cast<int>(drawings_.size());
}

bool IconLibrary::contains(std::string_view name) const { return drawings_.find(name) != drawings_.end(); }

std::vector<std::string> IconLibrary::names() const {
  std::vector<std::string> names;
  for (const auto& [name, drawing] : drawings_) names.push_back(name);
  return names;
}

QByteArray IconLibrary::recoloured(std::string_view name, Colour colour) const {
  const auto found = drawings_.find(name);
  if (found == drawings_.end()) return {};
  QByteArray svg = found->second;
  // The text gets the opaque colour because pixmap() passes the alpha to render() as opacity; an
  // alpha of 128 draws at about 0.5.
  svg.replace("currentColor", QByteArray::fromStdString(hexText(colour.opaque())));
  // The set draws at a stroke of 2 in its 24-unit grid; the theme's line is a little finer.
  svg.replace("stroke-width=\"2\"", QByteArray("stroke-width=\"") + QByteArray::number(kIconStroke) + '"');
  return svg;
}

QPixmap IconLibrary::pixmap(std::string_view name, Colour colour, int logicalSize, qreal ratio) const {
  const QString key = cacheKey(name, colour, logicalSize, ratio);
  QPixmap cached;
  if (QPixmapCache::find(key, &cached)) return cached;
  const QSize size(logicalSize, logicalSize);
  const QByteArray svg = recoloured(name, colour);
  QPixmap drawn = QPixmap::fromImage(render(svg, size, ratio, colour.a / 255.0));
  QPixmapCache::insert(key, drawn);
  return drawn;
}

QPixmap IconLibrary::pixmap(std::string_view name, const IconColours& colours, IconState state,
                            int logicalSize, qreal ratio) const {
  return pixmap(name, colourFor(colours, state), logicalSize, ratio);
}

QIcon IconLibrary::icon(std::string_view name, const IconColours& colours) const {
  // The QIcon takes ownership of the engine.
  return QIcon(new TintedIconEngine(std::string(name), colours));
}

// The height follows the drawing's proportions: a 200 by 100 logo asked for at 34 wide is 17 high.
// Without a valid logo the result is a transparent square. Nothing is cached, so each call
// rasterises anew.
QPixmap IconLibrary::logo(int logicalWidth, qreal ratio) const {
  QSvgRenderer renderer(logo_);
  const QSizeF natural = renderer.isValid() ? QSizeF(renderer.defaultSize()) : QSizeF(1, 1);
  const int height = static_cast<int>(std::lround(logicalWidth * natural.height() / natural.width()));
  return QPixmap::fromImage(render(logo_, QSize(logicalWidth, height), ratio, 1.0));
}

}  // namespace molvar::theme
