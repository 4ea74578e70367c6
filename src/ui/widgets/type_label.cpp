/*
 * Replaces QLabel's size hints and painting with a single-line layout, while QLabel still keeps
 * the text, alignment and font. Measuring and drawing both start from drawnText(), so capitals
 * count towards the width. A change of style goes through restyle(), which carries it into the
 * font and palette.
 */
#include "ui/widgets/type_label.h"

#include <cmath>

#include <QEvent>
#include <QLocale>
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
    // Setting a colour without a group fills all groups, so the faded one for Disabled has to
    // follow it.
    palette.setColor(QPalette::Disabled, QPalette::WindowText,
                     qcolor(style_.colour->faded(kDisabledOpacity)));
    setPalette(palette);
  }
  updateGeometry();
  update();
}

int TypeLabel::lineBox() const {
  // Rounded up to whole pixels: 28 × 0.91 = 25.48 gives 26. A style without a line height falls
  // back to the font's own height.
  if (style_.lineHeight > 0) return static_cast<int>(std::ceil(style_.pixelSize * style_.lineHeight));
  return fontMetrics().height();
}

QString TypeLabel::drawnText() const {
  // Upper case by the interface's language, never the font's: the font's capitals know no language and
  // turn the Turkish "i" into a dotless "I".
  return style_.upperCase ? locale().toUpper(text()) : text();
}

bool TypeLabel::event(QEvent* event) {
  if (event->type() == QEvent::LocaleChange) {
    // Capitals can differ by language, and with them the text's width, so a repaint alone is not
    // enough.
    updateGeometry();
    update();
  }
  return QLabel::event(event);
}

QSize TypeLabel::sizeHint() const { return {fontMetrics().horizontalAdvance(drawnText()) + 1, lineBox()}; }

// A width of 0 lets a layout squeeze the label down to its ellipsis.
QSize TypeLabel::minimumSizeHint() const { return {0, lineBox()}; }

QString TypeLabel::shownText() const {
  return fontMetrics().elidedText(drawnText(), Qt::ElideRight, width());
}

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
