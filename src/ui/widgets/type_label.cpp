#include "ui/widgets/type_label.h"

#include <cmath>

#include <QPainter>

#include "ui/theme/colours.h"
#include "ui/widgets/painting.h"

namespace molvar::widgets {

using namespace molvar::theme;

TypeLabel::TypeLabel(const TypeStyle& style, const QString& text, QWidget* parent)
    : QLabel(text, parent), style_(style) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  setMinimumWidth(0);
  restyle();
}

void TypeLabel::setStyle(const TypeStyle& style) {
  style_ = style;
  restyle();
}

void TypeLabel::setPixelSize(double pixelSize) {
  style_.pixelSize = pixelSize;
  restyle();
}

void TypeLabel::restyle() {
  setFont(theme::font(style_));
  if (style_.colour) {
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, qcolor(*style_.colour));
    palette.setColor(QPalette::Disabled, QPalette::WindowText,
                     qcolor(style_.colour->faded(kDisabledOpacity)));
    setPalette(palette);
  }
  updateGeometry();
  update();
}

int TypeLabel::lineBox() const {
  if (style_.lineHeight > 0) return static_cast<int>(std::ceil(style_.pixelSize * style_.lineHeight));
  return fontMetrics().height();
}

QSize TypeLabel::sizeHint() const { return {fontMetrics().horizontalAdvance(text()) + 1, lineBox()}; }

QSize TypeLabel::minimumSizeHint() const { return {0, lineBox()}; }

QString TypeLabel::shownText() const { return fontMetrics().elidedText(text(), Qt::ElideRight, width()); }

void TypeLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setFont(font());
  painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
  const QFontMetricsF metrics(font());
  // As a browser sets a line: the glyph box (ascent + descent) centred on the line box.
  const qreal baseline = (height() - (metrics.ascent() + metrics.descent())) / 2 + metrics.ascent();
  const QString shown = shownText();
  qreal left = 0;
  if (alignment() & Qt::AlignHCenter) left = (width() - metrics.horizontalAdvance(shown)) / 2;
  if (alignment() & Qt::AlignRight) left = width() - metrics.horizontalAdvance(shown);
  painter.drawText(QPointF(left, baseline), shown);
}

}  // namespace molvar::widgets
