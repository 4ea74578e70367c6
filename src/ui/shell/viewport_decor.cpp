/*
 * Paints a radial darkening over the widget's whole area and, when switched on, an L-shaped mark
 * in each corner. Everything is worked out from the current size at each paint, so a resize needs
 * no extra state.
 */
#include "ui/shell/viewport_decor.h"

#include <QPainter>
#include <QRadialGradient>

#include "ui/theme/colours.h"
#include "ui/theme/measures.h"

namespace molvar::shell {

ViewportDecor::ViewportDecor(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
}

void ViewportDecor::setCornerMarks(bool shown) {
  // An unchanged value returns early and so asks for no repaint.
  if (cornerMarks_ == shown) return;
  cornerMarks_ = shown;
  update();
}

void ViewportDecor::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRectF area = rect();
  // The vignette: clear over the middle of the stage, darkening towards the far corners.
  const QPointF centre(area.width() * theme::kViewport.vignetteCentreX,
                       area.height() * theme::kViewport.vignetteCentreY);
  // The distance from the centre to the farthest corner, so the gradient's last stop falls on that
  // corner. For 800 by 600 with the centre at (400, 240) it is hypot(400, 360), about 538.
  const double reach = std::hypot(std::max(centre.x(), area.width() - centre.x()),
                                  std::max(centre.y(), area.height() - centre.y()));
  QRadialGradient vignette(centre, reach);
  vignette.setColorAt(0, Qt::transparent);
  // A second transparent stop keeps the middle fully clear up to this share of the radius; the
  // darkening starts there.
  vignette.setColorAt(theme::kViewport.vignetteClear, Qt::transparent);
  vignette.setColorAt(1, theme::qcolor(theme::state::kVignetteEdge));
  painter.fillRect(area, vignette);
  if (!cornerMarks_) return;

  const int inset = theme::kViewport.cornerMarkInset;
  const int mark = theme::kViewport.cornerMark;
  painter.setPen(QPen(theme::qcolor(theme::state::kCornerMark), 1));
  const int left = inset;
  const int top = inset;
  // Pixel positions run to width() - 1. With a width of 100 and an inset of 10, left is 10 and
  // right is 89, which leaves 10 pixels free on either side. The mark - 1 below is there because a
  // line includes both of its end pixels.
  const int right = width() - inset - 1;
  const int bottom = height() - inset - 1;
  painter.drawLine(left, top, left + mark - 1, top);
  painter.drawLine(left, top, left, top + mark - 1);
  painter.drawLine(right, top, right - mark + 1, top);
  painter.drawLine(right, top, right, top + mark - 1);
  painter.drawLine(left, bottom, left + mark - 1, bottom);
  painter.drawLine(left, bottom, left, bottom - mark + 1);
  painter.drawLine(right, bottom, right - mark + 1, bottom);
  painter.drawLine(right, bottom, right, bottom - mark + 1);
}

}  // namespace molvar::shell
