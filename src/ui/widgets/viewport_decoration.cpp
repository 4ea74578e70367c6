/*
 * Paints two passive widgets, a layer over the viewport and a small status dot. Their setters only
 * store state and schedule a repaint; the painting helpers then draw from that state.
 */
#include "ui/widgets/viewport_decoration.h"

#include <QPainter>

#include "ui/theme/measures.h"
#include "ui/widgets/painting.h"

namespace molvar::widgets {

using namespace molvar::theme;

ViewportDecoration::ViewportDecoration(QWidget* parent)
    : QWidget(parent), cornerInset_(kViewport.cornerMarkInset) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  // Qt fills no background first, so the drawing under the layer stays visible.
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::NoFocus);
}

void ViewportDecoration::setCornerMarksShown(bool shown) {
  cornerMarks_ = shown;
  update();
}

void ViewportDecoration::setCornerMarkInset(int inset) {
  cornerInset_ = inset;
  update();
}

void ViewportDecoration::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  paintVignette(painter, rect());
  if (cornerMarks_) paintCornerMarks(painter, rect(), cornerInset_);
}

RunDot::RunDot(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void RunDot::setLit(bool lit) {
  if (lit_ == lit) return;
  lit_ = lit;
  update();
}

// Room for the glow around the dot, so it is not cut by the widget's edge.
QSize RunDot::sizeHint() const {
  const int side = kStage.runDot + 2 * kStage.runDotGlow;
  return {side, side};
}

void RunDot::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The centre is taken in floating point: for a side of 26 QRect::center() would give 12, half a
  // dot's pixel grid off, while QRectF gives the true 13.
  paintRunDot(painter, QRectF(rect()).center(), lit_);
}

}  // namespace molvar::widgets
