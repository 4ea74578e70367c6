/*
 * Paints a button as a rounded tile in layers: background, thumbnail clipped to the corners, name,
 * border and focus ring. Hover and the active state share one lit look, and the active state
 * changes the name's colour too. The setters and the hover events store their state and ask for a
 * repaint; a new thumbnail height also asks the layout for a new size.
 */
#include "ui/shell/scene_tile.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include "ui/theme/colours.h"
#include "ui/theme/measures.h"
#include "ui/theme/typography.h"

namespace molvar::shell {

namespace {

using namespace theme::state;
constexpr theme::Colour kTile = kTileBackground;
constexpr theme::Colour kThumbLight = kThumbnailGlow;
constexpr theme::Colour kThumbDark = kThumbnailBase;
constexpr theme::Colour kTileHover = kTileHoverBackground;
constexpr double kThumbGradientStop = 0.7;

const theme::TypeStyle kTileName{theme::Family::body, 600, 11};

}  // namespace

SceneTile::SceneTile(QImage preview, double anchor, QWidget* parent)
    : QAbstractButton(parent), preview_(std::move(preview)), anchor_(anchor) {
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  setFont(theme::font(kTileName));
  // The height stays at the size hint, which is why setThumbnailHeight() must call
  // updateGeometry().
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

int SceneTile::nameHeight() const { return fontMetrics().height() + 2 * theme::kLibrary.nameInset.vertical; }

void SceneTile::setThumbnailHeight(int height) {
  if (thumbnailHeight_ == height) return;
  thumbnailHeight_ = height;
  updateGeometry();
  update();
}

void SceneTile::setActive(bool active) {
  if (active_ == active) return;
  active_ = active;
  update();
}

// A thumbnail of 60 and a name row of 20 give 83: 1 for the dividing line and 2 for the outer
// border.
QSize SceneTile::sizeHint() const { return {160, thumbnailHeight_ + 1 + nameHeight() + 2}; }
QSize SceneTile::minimumSizeHint() const { return {60, sizeHint().height()}; }

void SceneTile::enterEvent(QEnterEvent* event) {
  hovered_ = true;
  update();
  QAbstractButton::enterEvent(event);
}

void SceneTile::leaveEvent(QEvent* event) {
  hovered_ = false;
  update();
  QAbstractButton::leaveEvent(event);
}

void SceneTile::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  const bool lit = hovered_ || active_;
  // Half a pixel in, so the one-pixel border falls on whole pixels instead of blurring over two.
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  const double radius = theme::kLibrary.tileRadius;
  QPainterPath outline;
  outline.addRoundedRect(box, radius, radius);
  painter.fillPath(outline, theme::qcolor(lit ? kTileHover : kTile));

  painter.save();
  painter.setClipPath(outline);
  const QRectF thumb(box.left(), box.top(), box.width(), thumbnailHeight_);
  QRadialGradient backdrop(QPointF(thumb.center().x(), thumb.top() + thumb.height() * 0.25),
                           std::max(thumb.width(), thumb.height()));
  backdrop.setColorAt(0, theme::qcolor(kThumbLight));
  backdrop.setColorAt(kThumbGradientStop, theme::qcolor(kThumbDark));
  backdrop.setColorAt(1, theme::qcolor(kThumbDark));
  painter.fillRect(thumb, backdrop);
  if (!preview_.isNull()) {
    // Cover the thumbnail: scale to fill, crop around the anchor.
    const double scale = std::max(thumb.width() / preview_.width(), thumb.height() / preview_.height());
    const QSizeF drawn(preview_.width() * scale, preview_.height() * scale);
    const double x = thumb.left() + (thumb.width() - drawn.width()) / 2;
    double y = thumb.center().y() - drawn.height() * anchor_;
    // An anchor near an edge would pull the image off the thumbnail: with the sizes above and the
    // thumbnail's top at 0, anchor 0.9 gives y = 30 - 108 = -78, held at -60 so that the bottom
    // edges meet.
    y = std::clamp(y, thumb.bottom() - drawn.height(), thumb.top());
    painter.drawImage(QRectF(QPointF(x, y), drawn), preview_);
  }
  painter.setPen(QPen(theme::qcolor(lit ? kTileHoverBorder : kTileBorder), 1));
  painter.drawLine(thumb.bottomLeft(), thumb.bottomRight());
  // Ends the clip, which would cut off the outer half of the border drawn below.
  painter.restore();

  const QRectF name =
      QRectF(box.left(), thumb.bottom() + 1, box.width(), box.bottom() - thumb.bottom() - 1)
          .adjusted(theme::kLibrary.nameInset.horizontal, 0, -theme::kLibrary.nameInset.horizontal, 0);
  painter.setPen(theme::qcolor(active_ ? kTileActiveName : kTileText));
  painter.drawText(name, Qt::AlignVCenter | Qt::AlignLeft,
                   fontMetrics().elidedText(text(), Qt::ElideRight, static_cast<int>(name.width())));

  painter.setPen(QPen(theme::qcolor(lit ? kTileHoverBorder : kTileBorder), 1));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(outline);
  if (hasFocus()) {
    painter.setPen(QPen(theme::qcolor(theme::token::kAccent), theme::kFocusRing.width));
    const double in = theme::kFocusRing.inside;
    painter.drawRoundedRect(box.adjusted(in, in, -in, -in), radius, radius);
  }
}

}  // namespace molvar::shell
