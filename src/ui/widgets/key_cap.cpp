/*
 * Shows one key's text centred in a framed box that is sized to fit it. A new text asks the layout
 * for a new size as well as a repaint, because the hint is measured from the text.
 */
#include "ui/widgets/key_cap.h"

#include <QPainter>

#include "ui/theme/colours.h"
#include "ui/theme/measures.h"
#include "ui/theme/typography.h"
#include "ui/widgets/painting.h"

namespace molvar::widgets {

using namespace molvar::theme;

KeyCap::KeyCap(const QString& key, QWidget* parent) : QWidget(parent) {
  setFont(theme::font(type::kKeyCap));
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setKey(key);
}

void KeyCap::setKey(const QString& key) {
  key_ = key;
  setAccessibleName(key);
  updateGeometry();
  update();
}

QSize KeyCap::sizeHint() const {
  const QFontMetrics metrics = fontMetrics();
  // The last 2 px make room for the 1 px border that paintBox draws inside each edge.
  return {metrics.horizontalAdvance(key_) + 2 * kKeyCap.inset.horizontal + 2,
          metrics.height() + 2 * kKeyCap.inset.vertical + 2};
}

void KeyCap::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  fadeWhenDisabled(painter, *this);
  paintBox(painter, rect(), kKeyCap.radius, kTransparent, state::kKeyCapBorder);
  painter.setPen(qcolor(state::kKeyCapText));
  painter.drawText(rect(), Qt::AlignCenter, key_);
}

}  // namespace molvar::widgets
