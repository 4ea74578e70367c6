/*
 * Draws the shared boxes, focus rings and stage decorations with a painter the caller supplies,
 * and keeps the little state that goes with a widget's focus and shadow. The paint functions save
 * and restore the painter, whereas fadeWhenDisabled leaves its opacity set and so has to run
 * before the drawing it should fade. Focus works in two steps: noteFocusReason stores on the
 * widget how the focus came, and showsFocusRing reads that back while painting.
 */
#include "ui/widgets/painting.h"

#include <algorithm>
#include <cmath>

#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QWidget>

#include "ui/theme/colours.h"
#include "ui/theme/measures.h"

namespace molvar::widgets {

using theme::qcolor;

void paintBox(QPainter& painter, const QRectF& rect, qreal radius, theme::Colour fill, theme::Colour border) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  // A 1 px pen is centred on its path, so the path moves in by half a pixel: a box from 0 to 20
  // gets lines at 0.5 and 19.5 that fill the outermost pixels exactly. The radius shrinks by the
  // same half to keep the outer curve.
  const QRectF inner = rect.adjusted(0.5, 0.5, -0.5, -0.5);
  painter.setPen(border.a == 0 ? QPen(Qt::NoPen) : QPen(qcolor(border), 1));
  painter.setBrush(fill.a == 0 ? QBrush(Qt::NoBrush) : QBrush(qcolor(fill)));
  painter.drawRoundedRect(inner, std::max<qreal>(0, radius - 0.5), std::max<qreal>(0, radius - 0.5));
  painter.restore();
}

void paintFocusRing(QPainter& painter, const QRectF& rect, qreal radius, qreal inside) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  // Undoes any fade already set on the painter, so the ring is drawn at full strength; the restore
  // below brings the fade back.
  painter.setOpacity(1.0);
  const qreal half = theme::kFocusRing.width / 2.0;
  // The stroke straddles its path, so half its width is added to the inset. With a 2 px ring and
  // `inside` at -2, the path lies 1 px outside the rectangle and the stroke covers 0 to 2 px
  // outside it.
  const QRectF ring = rect.adjusted(inside + half, inside + half, -(inside + half), -(inside + half));
  const qreal corner = std::max<qreal>(0, radius - inside - half);
  painter.setPen(QPen(qcolor(theme::token::kAccent), theme::kFocusRing.width));
  painter.setBrush(Qt::NoBrush);
  painter.drawRoundedRect(ring, corner, corner);
  painter.restore();
}

void fadeWhenDisabled(QPainter& painter, const QWidget& widget) {
  if (!widget.isEnabled()) painter.setOpacity(theme::kDisabledOpacity);
}

namespace {
constexpr const char* kKeyboardFocusProperty = "molvarKeyboardFocus";
}

void noteFocusReason(QWidget& widget, Qt::FocusReason reason) {
  // Focus given by code through a plain setFocus() arrives as OtherFocusReason and counts as
  // keyboard focus. A click stores false.
  const bool keyboard = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                        reason == Qt::ShortcutFocusReason || reason == Qt::OtherFocusReason;
  widget.setProperty(kKeyboardFocusProperty, keyboard);
}

bool showsFocusRing(const QWidget& widget) {
  // A widget on which noteFocusReason never ran has no such property; that reads as false, so no
  // ring is shown.
  return widget.hasFocus() && widget.property(kKeyboardFocusProperty).toBool();
}

void castShadow(QWidget& widget, const Shadow& shadow) {
  // A widget holds one graphics effect, and setting a new one deletes the old, so a second call
  // replaces the shadow. It would also replace an effect set for another purpose.
  auto* effect = new QGraphicsDropShadowEffect(&widget);
  effect->setOffset(0, shadow.offsetY);
  // A browser's blur length spreads about as far as Qt's blur radius reaches.
  effect->setBlurRadius(shadow.blur);
  effect->setColor(qcolor(shadow.colour));
  widget.setGraphicsEffect(effect);
}

void paintVignette(QPainter& painter, const QRectF& viewport) {
  const QPointF centre(viewport.left() + viewport.width() * theme::kViewport.vignetteCentreX,
                       viewport.top() + viewport.height() * theme::kViewport.vignetteCentreY);
  // An ellipse through the farthest corner, with the viewport's proportions, as a radial gradient
  // stretched along the longer side.
  const qreal dx = std::max(centre.x() - viewport.left(), viewport.right() - centre.x());
  const qreal dy = std::max(centre.y() - viewport.top(), viewport.bottom() - centre.y());
  // Scaling by the longer side turns the farthest corner into the corner of a square, hence the
  // root of 2. For 1000 × 500 with the centre at (540, 210), dx is 540, dy is 290 and reach is
  // about 764; the scales below become 1 and about 0.54.
  const qreal reach = std::sqrt(2.0) * std::max(dx, dy);
  // A viewport without any extent stops here, before the scales would divide by zero.
  if (reach <= 0) return;
  QRadialGradient gradient(QPointF(0, 0), reach);
  gradient.setColorAt(0, Qt::transparent);
  gradient.setColorAt(theme::kViewport.vignetteClear, Qt::transparent);
  gradient.setColorAt(1, qcolor(theme::state::kVignetteEdge));
  const qreal sx = dx / std::max(dx, dy), sy = dy / std::max(dx, dy);
  painter.save();
  painter.translate(centre);
  painter.scale(sx, sy);
  painter.setPen(Qt::NoPen);
  painter.setBrush(gradient);
  // The painter's scale applies to this rectangle too, so its edges are divided by the scale first
  // and land back on the viewport's edges.
  painter.drawRect(QRectF((viewport.left() - centre.x()) / sx, (viewport.top() - centre.y()) / sy,
                          viewport.width() / sx, viewport.height() / sy));
  painter.restore();
}

void paintCornerMarks(QPainter& painter, const QRectF& viewport, int inset) {
  const qreal size = theme::kViewport.cornerMark;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setPen(Qt::NoPen);
  painter.setBrush(qcolor(theme::state::kCornerMark));
  const QRectF inner = viewport.adjusted(inset, inset, -inset, -inset);
  // Each mark: a horizontal and a vertical 1 px side meeting at the corner, without overlapping.
  const auto mark = [&painter, size](QPointF corner, qreal sx, qreal sy) {
    // The signs point from the corner into the viewport. The vertical side starts one pixel past
    // the horizontal one and is one pixel shorter, so the corner pixel is painted once and a
    // translucent colour stays even.
    const QRectF horizontal(sx > 0 ? corner.x() : corner.x() - size, sy > 0 ? corner.y() : corner.y() - 1,
                            size, 1);
    const QRectF vertical(sx > 0 ? corner.x() : corner.x() - 1, sy > 0 ? corner.y() + 1 : corner.y() - size,
                          1, size - 1);
    painter.drawRect(horizontal);
    painter.drawRect(vertical);
  };
  mark(inner.topLeft(), 1, 1);
  mark(inner.topRight(), -1, 1);
  mark(inner.bottomLeft(), 1, -1);
  mark(inner.bottomRight(), -1, -1);
  painter.restore();
}

void paintRunDot(QPainter& painter, const QPointF& centre, bool lit) {
  const qreal radius = theme::kStage.runDot / 2.0;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  if (lit) {
    const qreal glow = radius + theme::kStage.runDotGlow;
    QRadialGradient halo(centre, glow);
    QColor edge = qcolor(theme::state::kRunDotGlow);
    // The halo is at full strength at the dot's edge and fades to nothing at the glow's edge: a
    // radius of 3 and a glow of 7 give a reach of 10 and a first stop at 0.3. The dot is painted
    // last and covers the middle.
    halo.setColorAt(radius / glow, edge);
    edge.setAlpha(0);
    halo.setColorAt(1, edge);
    painter.setBrush(halo);
    painter.drawEllipse(centre, glow, glow);
  }
  painter.setBrush(qcolor(lit ? theme::state::kRunDotLit : theme::state::kRunDot));
  painter.drawEllipse(centre, radius, radius);
  painter.restore();
}

}  // namespace molvar::widgets
