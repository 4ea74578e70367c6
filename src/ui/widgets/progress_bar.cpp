/*
 * Paints a horizontal track filled from the left by a share between 0 and 1. setProgress clamps
 * and stores the share, renews the accessible description and asks for a repaint, which draws from
 * the stored value.
 */
#include "ui/widgets/progress_bar.h"

#include <algorithm>
#include <cmath>

#include <QPainter>

#include "ui/theme/colours.h"
#include "ui/theme/measures.h"
#include "ui/widgets/painting.h"

namespace molvar::widgets {

using namespace molvar::theme;

namespace {
constexpr int kTrackHeight = 6;
constexpr int kNaturalWidth = 200;
}  // namespace

ProgressBar::ProgressBar(QWidget* parent) : QWidget(parent) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ProgressBar::setProgress(double share) {
  // NaN would pass through std::clamp, so a share that is not finite counts as 0; that includes
  // positive infinity.
  const double clamped = std::isfinite(share) ? std::clamp(share, 0.0, 1.0) : 0.0;
  if (clamped == share_) return;
  share_ = clamped;
  setAccessibleDescription(QStringLiteral("%1 %").arg(static_cast<int>(std::lround(share_ * 100))));
  update();
}

QSize ProgressBar::sizeHint() const { return {kNaturalWidth, kTrackHeight}; }
QSize ProgressBar::minimumSizeHint() const { return {kTrackHeight * 4, kTrackHeight}; }

void ProgressBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  fadeWhenDisabled(painter, *this);
  const QRectF track(0, (height() - kTrackHeight) / 2.0, width(), kTrackHeight);
  const qreal radius = kSlider.trackRadius;
  painter.setPen(Qt::NoPen);
  painter.setBrush(qcolor(state::kSliderRest));
  painter.drawRoundedRect(track, radius, radius);
  const qreal split = track.width() * share_;
  if (split <= 0) return;
  // The whole rounded track is drawn again and clipped at the split, so the left end keeps its
  // rounding even when the filled part is very short. A share of 0.25 on 200 px clips at 50 px.
  painter.setClipRect(QRectF(track.left(), track.top(), split, track.height()));
  painter.setBrush(qcolor(state::kSliderFilled));
  painter.drawRoundedRect(track, radius, radius);
}

}  // namespace molvar::widgets
