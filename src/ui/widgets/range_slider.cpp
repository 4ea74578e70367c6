/*
 * Turns pointer positions, keys and wheel notches into a value held to the range and its steps,
 * and paints it as label, read-out, track and thumb. User input goes through moveTo, which calls
 * setValue and emits valueChanged if the held value differs; the end of a movement then emits
 * valueSettled, even if the value stayed the same. Painting and hit testing share trackRect, so a
 * press is read against the same track that is drawn.
 */
#include "ui/widgets/range_slider.h"

#include <algorithm>
#include <cmath>

#include <QAccessible>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include "ui/theme/colours.h"
#include "ui/theme/measures.h"
#include "ui/theme/typography.h"
#include "ui/widgets/accessibility.h"
#include "ui/widgets/painting.h"

namespace molvar::widgets {

using namespace molvar::theme;

namespace {

constexpr int kPageSteps = 10;
constexpr int kMinimumTrackWidth = 80;
constexpr int kNaturalTrackWidth = 200;

int labelRowHeight(bool large) {
  return std::max(kSlider.labelRow, lineHeightPx(large ? type::kSettingsLabel : type::kSmallLabel));
}

int thumbRowHeight() { return kSlider.thumb + 2 * kSlider.thumbRing; }

}  // namespace

namespace readouts {

RangeSlider::Readout percent() {
  return [](double value) { return QStringLiteral("%1%").arg(std::lround(value * 100)); };
}

RangeSlider::Readout decimals(int places, const QString& suffix) {
  // Both arguments are captured by value because the returned function outlives this call.
  return [places, suffix](double value) { return QString::number(value, 'f', places) + suffix; };
}

}  // namespace readouts

// A maximum below the minimum is raised to it, which leaves a range of one value. The slider
// starts at its minimum.
RangeSlider::RangeSlider(const QString& label, double minimum, double maximum, double step, QWidget* parent)
    : QWidget(parent),
      minimum_(minimum),
      maximum_(std::max(minimum, maximum)),
      step_(step),
      value_(minimum),
      readout_(readouts::percent()) {
  describeControlsToAssistiveTechnology();
  setLabel(label);
  setFocusPolicy(Qt::StrongFocus);
  setProperty("molvarOwnFocusRing", true);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setCursor(Qt::PointingHandCursor);
}

void RangeSlider::setLabel(const QString& label) {
  label_ = label;
  setAccessibleName(label);
  update();
}

void RangeSlider::setRange(double minimum, double maximum) {
  minimum_ = minimum;
  maximum_ = std::max(minimum, maximum);
  // Steps are counted from the minimum, so a new range can move the value even if it still lies
  // inside: with a step of 1, raising the minimum from 0 to 0.5 turns 2 into 2.5. No signal
  // reports this.
  value_ = held(value_);
  update();
}

void RangeSlider::setStep(double step) {
  step_ = step;
  value_ = held(value_);
  update();
}

void RangeSlider::setReadout(Readout readout) {
  // Calling an empty std::function throws, so an empty read-out falls back to the percentage.
  readout_ = readout ? std::move(readout) : readouts::percent();
  update();
}

void RangeSlider::setLargeLabel(bool large) {
  largeLabel_ = large;
  updateGeometry();
  update();
}

double RangeSlider::held(double value) const {
  // NaN and infinities are refused by keeping the current value.
  if (!std::isfinite(value)) return value_;
  double result = std::clamp(value, minimum_, maximum_);
  if (step_ > 0) {
    // Rounding to a step can overshoot the maximum, hence the second clamp: from 0 to 1 with a
    // step of 0.35, the value 1 rounds to 3 steps, or 1.05, and returns to 1. With a step of 0.3
    // it rounds to 0.9 instead. A step of zero or less leaves the value continuous.
    result = minimum_ + std::round((result - minimum_) / step_) * step_;
    result = std::clamp(result, minimum_, maximum_);
  }
  return result;
}

void RangeSlider::setValue(double value) {
  const double next = held(value);
  if (next == value_) return;
  value_ = next;
  update();
  QAccessibleValueChangeEvent event(this, value_);
  QAccessible::updateAccessibility(&event);
}

void RangeSlider::moveTo(double value) {
  // The held values are compared, not the requested one, so a drag within one step or a key press
  // at the end of the range emits no valueChanged.
  const double before = value_;
  setValue(value);
  if (value_ != before) emit valueChanged(value_);
}

QString RangeSlider::readoutText() const { return readout_(value_); }

double RangeSlider::fill() const {
  // A range of one value would divide by zero; it shows an empty track.
  if (maximum_ <= minimum_) return 0;
  return (value_ - minimum_) / (maximum_ - minimum_);
}

QSize RangeSlider::sizeHint() const {
  return {kNaturalTrackWidth, labelRowHeight(largeLabel_) + kSlider.gap + thumbRowHeight()};
}

QSize RangeSlider::minimumSizeHint() const {
  return {kMinimumTrackWidth, labelRowHeight(largeLabel_) + kSlider.gap + thumbRowHeight()};
}

// The track runs between the thumb's half-widths (plus its margin) so the thumb never leaves the widget.
QRectF RangeSlider::trackRect() const {
  const qreal side = kSlider.trackMargin + kSlider.thumb / 2.0 + kSlider.thumbRing;
  const qreal centre = labelRowHeight(largeLabel_) + kSlider.gap + thumbRowHeight() / 2.0;
  // The width stays at least 1 px even in a very narrow widget, because valueAt divides by it.
  return {side, centre - kSlider.trackHeight / 2.0, std::max<qreal>(1, width() - 2 * side),
          static_cast<qreal>(kSlider.trackHeight)};
}

double RangeSlider::valueAt(double x) const {
  const QRectF track = trackRect();
  // A drag past either end gives the minimum or maximum. On a track from 10 that is 200 px wide, x
  // = 60 is a share of 0.25, or 2.5 in a range of 0 to 10, before the step is applied.
  const double share = std::clamp((x - track.left()) / track.width(), 0.0, 1.0);
  return minimum_ + share * (maximum_ - minimum_);
}

void RangeSlider::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  fadeWhenDisabled(painter, *this);

  const int row = labelRowHeight(largeLabel_);
  const QString readout = readoutText();
  painter.setFont(theme::font(type::kSliderReadout));
  // The read-out is measured first, in its own font, so that the label can be cut short to the
  // space left beside it.
  const int readoutWidth = painter.fontMetrics().horizontalAdvance(readout);
  painter.setPen(qcolor(state::kSliderReadout));
  painter.drawText(QRect(0, 0, width(), row), Qt::AlignRight | Qt::AlignVCenter, readout);
  painter.setFont(theme::font(largeLabel_ ? type::kSettingsLabel : type::kSmallLabel));
  painter.setPen(qcolor(token::kTone));
  const QRect labelBox(0, 0, std::max(0, width() - readoutWidth - kSlider.gap), row);
  painter.drawText(labelBox, Qt::AlignLeft | Qt::AlignVCenter,
                   painter.fontMetrics().elidedText(label_, Qt::ElideRight, labelBox.width()));

  const QRectF track = trackRect();
  const qreal split = track.left() + track.width() * fill();
  painter.setPen(Qt::NoPen);
  painter.setBrush(qcolor(state::kSliderRest));
  painter.drawRoundedRect(track, kSlider.trackRadius, kSlider.trackRadius);
  if (split > track.left()) {
    painter.save();
    // Clipping a second full track keeps the rounded left end, as a short rounded rectangle of its
    // own would not.
    painter.setClipRect(QRectF(track.left(), track.top(), split - track.left(), track.height()));
    painter.setBrush(qcolor(state::kSliderFilled));
    painter.drawRoundedRect(track, kSlider.trackRadius, kSlider.trackRadius);
    painter.restore();
  }

  const qreal half = kSlider.thumb / 2.0;
  const QRectF thumb(split - half, track.center().y() - half, kSlider.thumb, kSlider.thumb);
  const QRectF ring =
      thumb.adjusted(-kSlider.thumbRing, -kSlider.thumbRing, kSlider.thumbRing, kSlider.thumbRing);
  painter.setBrush(qcolor(state::kSliderThumbRing));
  painter.drawRoundedRect(ring, kSlider.thumbRadius + kSlider.thumbRing,
                          kSlider.thumbRadius + kSlider.thumbRing);
  paintBox(painter, thumb, kSlider.thumbRadius, state::kSliderThumb, state::kSliderThumbBorder);
  // The ring goes around the thumb, 2 px outside its border ring, rather than around the whole
  // widget.
  if (showsFocusRing(*this)) paintFocusRing(painter, ring, kSlider.thumbRadius + kSlider.thumbRing, -2);
}

void RangeSlider::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  // Set before the value moves, so a listener to valueChanged already finds dragging() true.
  dragging_ = true;
  moveTo(valueAt(event->position().x()));
}

void RangeSlider::mouseMoveEvent(QMouseEvent* event) {
  if (dragging_) moveTo(valueAt(event->position().x()));
}

void RangeSlider::mouseReleaseEvent(QMouseEvent* event) {
  if (dragging_ && event->button() == Qt::LeftButton) {
    moveTo(valueAt(event->position().x()));
    // Cleared before the signal, so a listener to valueSettled finds the drag over and the final
    // value in place.
    dragging_ = false;
    emit valueSettled(value_);
  }
}

void RangeSlider::keyPressEvent(QKeyEvent* event) {
  // Without a step, a key moves a hundredth of the range: 0.5 in a range of 0 to 50, and 5 for a
  // page key.
  const double step = step_ > 0 ? step_ : (maximum_ - minimum_) / 100;
  switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Down: moveTo(value_ - step); break;
    case Qt::Key_Right:
    case Qt::Key_Up: moveTo(value_ + step); break;
    case Qt::Key_PageDown: moveTo(value_ - kPageSteps * step); break;
    case Qt::Key_PageUp: moveTo(value_ + kPageSteps * step); break;
    case Qt::Key_Home: moveTo(minimum_); break;
    case Qt::Key_End: moveTo(maximum_); break;
    default: QWidget::keyPressEvent(event); return;
  }
  // Keys the slider does not use have returned above and reach the base class, so they settle
  // nothing.
  emit valueSettled(value_);
  event->accept();
}

void RangeSlider::wheelEvent(QWheelEvent* event) {
  // A scrolling panel keeps its wheel: the slider moves only by wheel while it has the focus.
  if (!hasFocus()) return event->ignore();
  const double step = step_ > 0 ? step_ : (maximum_ - minimum_) / 100;
  // One notch is 120 units, so a delta of 240 moves two steps up and -120 one step down.
  const int notches = event->angleDelta().y() / QWheelEvent::DefaultDeltasPerStep;
  if (notches != 0) {
    moveTo(value_ + notches * step);
    emit valueSettled(value_);
  }
  event->accept();
}

void RangeSlider::focusInEvent(QFocusEvent* event) {
  noteFocusReason(*this, event->reason());
  QWidget::focusInEvent(event);
}

}  // namespace molvar::widgets
