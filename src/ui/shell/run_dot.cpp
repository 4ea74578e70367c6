/*
 * Paints a dot at the middle of a fixed square, with a halo round it while lit; setLit() asks for
 * a repaint only when the state changes.
 */
#include "ui/shell/run_dot.h"

#include <QPainter>
#include <QRadialGradient>

#include "ui/theme/colours.h"
#include "ui/theme/measures.h"

namespace molvar::shell {

RunDot::RunDot(QWidget* parent) : QWidget(parent) {
  // Room for the halo on both sides: a dot of 8 with a glow of 4 would need 16.
  const int side = theme::kStage.runDot + 2 * theme::kStage.runDotGlow;
  setFixedSize(side, side);
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

QSize RunDot::sizeHint() const { return size(); }

void RunDot::setLit(bool lit) {
  if (lit_ == lit) return;
  lit_ = lit;
  update();
}

void RunDot::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QPointF centre = QRectF(rect()).center();
  const double radius = theme::kStage.runDot / 2.0;
  if (lit_) {
    // Drawn before the dot, which covers its middle and leaves a ring that fades out around it.
    QRadialGradient glow(centre, radius + theme::kStage.runDotGlow);
    glow.setColorAt(0, theme::qcolor(theme::state::kRunDotGlow));
    glow.setColorAt(1, Qt::transparent);
    painter.setPen(Qt::NoPen);
    painter.setBrush(glow);
    painter.drawEllipse(centre, radius + theme::kStage.runDotGlow, radius + theme::kStage.runDotGlow);
  }
  painter.setPen(Qt::NoPen);
  painter.setBrush(theme::qcolor(lit_ ? theme::state::kRunDotLit : theme::state::kRunDot));
  painter.drawEllipse(centre, radius, radius);
}

}  // namespace molvar::shell
