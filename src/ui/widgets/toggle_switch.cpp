/*
 * Draws a checkable button as a label with a track and knob, and keeps the flag in
 * QAbstractButton's checked state. The user's flips, by click or by key, go through
 * nextCheckState, which emits switched once the state has changed. setOn calls setChecked directly
 * and so passes that step by. Size hints and painting share the label size flag and the room kept
 * for the focus ring.
 */
#include "ui/widgets/toggle_switch.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>

#include "ui/theme/colours.h"
#include "ui/theme/measures.h"
#include "ui/theme/typography.h"
#include "ui/widgets/accessibility.h"
#include "ui/widgets/painting.h"

namespace molvar::widgets {

using namespace molvar::theme;

namespace {
// Room for the ring outside the track.
constexpr int kRingRoom = 4;
}  // namespace

ToggleSwitch::ToggleSwitch(const QString& label, QWidget* parent) : QAbstractButton(parent) {
  describeControlsToAssistiveTechnology();
  setCheckable(true);
  setLabel(label);
  setFocusPolicy(Qt::StrongFocus);
  setProperty("molvarOwnFocusRing", true);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setCursor(Qt::PointingHandCursor);
}

void ToggleSwitch::setLabel(const QString& label) {
  setText(label);
  setAccessibleName(label);
  updateGeometry();
}

void ToggleSwitch::setOn(bool on) {
  // setChecked would still emit toggled, so signals are blocked around it. Putting back the
  // earlier setting, not plain false, keeps a block that the caller had already made.
  const bool blocked = blockSignals(true);
  setChecked(on);
  blockSignals(blocked);
  update();
}

void ToggleSwitch::setLargeLabel(bool large) {
  largeLabel_ = large;
  updateGeometry();
  update();
}

QSize ToggleSwitch::sizeHint() const {
  // The widget's own font is not set; this and paintEvent each pick the font from the flag, and
  // the two choices must stay the same or the label is measured in one size and drawn in another.
  const QFontMetrics metrics(theme::font(largeLabel_ ? type::kSettingsLabel : type::kSmallLabel));
  const int width = metrics.horizontalAdvance(text()) + kSwitch.gap + kSwitch.trackWidth + kRingRoom;
  return {width, std::max(kSwitch.rowMinHeight, metrics.height())};
}

QSize ToggleSwitch::minimumSizeHint() const {
  // The label's width is left out, so a narrow row shortens the label and keeps the whole track.
  return {kSwitch.trackWidth + kRingRoom + kSwitch.gap, sizeHint().height()};
}

QRectF ToggleSwitch::trackRect() const {
  const qreal top = (height() - kSwitch.trackHeight) / 2.0;
  // Half of the ring room stays free at the right: the track ends 4 / 2 = 2 px inside the widget's
  // edge.
  return {static_cast<qreal>(width() - kRingRoom / 2 - kSwitch.trackWidth), top,
          static_cast<qreal>(kSwitch.trackWidth), static_cast<qreal>(kSwitch.trackHeight)};
}

void ToggleSwitch::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  fadeWhenDisabled(painter, *this);

  const QRectF track = trackRect();
  painter.setFont(theme::font(largeLabel_ ? type::kSettingsLabel : type::kSmallLabel));
  painter.setPen(qcolor(underMouse() && isEnabled() ? state::kButtonHoverText : state::kSwitchLabel));
  // At the full size hint this comes to the text's width plus 2 px. At the minimum width only 2 px
  // are left, and the text is elided.
  const int labelWidth = static_cast<int>(track.left()) - kSwitch.gap;
  painter.drawText(QRect(0, 0, labelWidth, height()), Qt::AlignLeft | Qt::AlignVCenter,
                   painter.fontMetrics().elidedText(text(), Qt::ElideRight, labelWidth));

  const bool on = isChecked();
  paintBox(painter, track, kSwitch.trackRadius, on ? state::kSwitchOnTrack : state::kSwitchTrack,
           on ? state::kSwitchOnTrackBorder : state::kSwitchTrackBorder);
  const qreal knobLeft = track.left() + (on ? kSwitch.knobOnLeft : kSwitch.knobInset);
  const QRectF knob(knobLeft, track.top() + kSwitch.knobInset, kSwitch.knob, kSwitch.knob);
  painter.setPen(Qt::NoPen);
  painter.setBrush(qcolor(on ? state::kSwitchOnKnob : state::kSwitchKnob));
  painter.drawEllipse(knob);
  if (showsFocusRing(*this)) {
    paintFocusRing(painter, track, kSwitch.trackRadius, -kFocusRing.switchOutset);
  }
}

void ToggleSwitch::enterEvent(QEnterEvent* event) {
  update();
  QAbstractButton::enterEvent(event);
}

void ToggleSwitch::leaveEvent(QEvent* event) {
  update();
  QAbstractButton::leaveEvent(event);
}

void ToggleSwitch::focusInEvent(QFocusEvent* event) {
  noteFocusReason(*this, event->reason());
  QAbstractButton::focusInEvent(event);
}

void ToggleSwitch::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // The base class reacts to Space but not to Enter. click() takes the same path as the mouse,
    // so switched is emitted, and accepting the key keeps it from a parent such as a dialog with a
    // default button.
    click();
    event->accept();
    return;
  }
  QAbstractButton::keyPressEvent(event);
}

void ToggleSwitch::changeEvent(QEvent* event) {
  if (event->type() == QEvent::EnabledChange) {
    if (isEnabled()) {
      setCursor(Qt::PointingHandCursor);
    } else {
      unsetCursor();
    }
  }
  QAbstractButton::changeEvent(event);
}

// The whole row is the switch, as a label bound to its input would be.
bool ToggleSwitch::hitButton(const QPoint& position) const { return rect().contains(position); }

void ToggleSwitch::nextCheckState() {
  // The base call flips the flag and emits toggled, so it must come first for isChecked() to give
  // the new state.
  QAbstractButton::nextCheckState();
  emit switched(isChecked());
}

}  // namespace molvar::widgets
