/*
 * Paints a checkable button whose checked state means open. A click runs through nextCheckState,
 * which flips the state, tells assistive technology and then emits openChanged; setOpen sets the
 * state from outside and announces it without emitting. The button changes only itself, so whoever
 * owns the section has to show or hide it on openChanged.
 */
#include "ui/widgets/disclosure_button.h"

#include <QAccessible>
#include <QFocusEvent>
#include <QPainter>

#include "ui/theme/colours.h"
#include "ui/theme/measures.h"
#include "ui/theme/typography.h"
#include "ui/widgets/accessibility.h"
#include "ui/widgets/painting.h"

namespace molvar::widgets {

using namespace molvar::theme;

namespace {
const QString kClosedSign = QStringLiteral("+");
// This is the minus sign U+2212, not the hyphen of the keyboard.
const QString kOpenSign = QStringLiteral("\u2212");
}  // namespace

DisclosureButton::DisclosureButton(const QString& label, QWidget* parent) : QAbstractButton(parent) {
  describeControlsToAssistiveTechnology();
  setCheckable(true);
  setText(label);
  setAccessibleName(label);
  setFont(theme::font(type::kSmallLabel));
  setFocusPolicy(Qt::StrongFocus);
  setProperty("molvarOwnFocusRing", true);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setCursor(Qt::PointingHandCursor);
}

void DisclosureButton::setOpen(bool open) {
  const bool blocked = blockSignals(true);
  setChecked(open);
  blockSignals(blocked);
  announce();
  update();
}

void DisclosureButton::announce() {
  QAccessible::State expanded;
  // The event carries the flags that changed, not their new values. Opening or closing flips both,
  // so both are set in either direction.
  expanded.expanded = true;
  expanded.collapsed = true;
  QAccessibleStateChangeEvent event(this, expanded);
  QAccessible::updateAccessibility(&event);
}

QSize DisclosureButton::sizeHint() const {
  const QFontMetrics metrics = fontMetrics();
  // Label and sign are drawn into the same rectangle, so only this width keeps them apart. With a
  // label of 60 and an inset of 10 the hint is 60 + 30 + 10 = 100; the inner rectangle is 80 wide
  // and leaves 20 for the sign and the space before it.
  return {metrics.horizontalAdvance(text()) + 3 * kDisclosure.inset.horizontal + 10,
          std::max(metrics.height(), QFontMetrics(theme::font(type::kDisclosureSign)).height()) +
              2 * kDisclosure.inset.vertical + 2};
}

void DisclosureButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  fadeWhenDisabled(painter, *this);
  // An open button keeps the lit box without the mouse; the label's hover colour below still needs
  // the mouse.
  const bool lit = (underMouse() && isEnabled()) || isChecked();
  paintBox(painter, rect(), kDisclosure.radius,
           lit ? state::kDisclosureHoverBackground : state::kDisclosureBackground,
           lit ? state::kDisclosureHoverBorder : token::kLine);
  const QRect inner = rect().adjusted(kDisclosure.inset.horizontal, 0, -kDisclosure.inset.horizontal, 0);
  painter.setPen(qcolor(underMouse() && isEnabled() ? state::kButtonHoverText : state::kDisclosureText));
  painter.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter, text());
  painter.setFont(theme::font(type::kDisclosureSign));
  painter.setPen(qcolor(state::kDisclosureSign));
  painter.drawText(inner, Qt::AlignRight | Qt::AlignVCenter, isChecked() ? kOpenSign : kClosedSign);
  if (showsFocusRing(*this)) paintFocusRing(painter, rect(), kDisclosure.radius, kFocusRing.inside);
}

void DisclosureButton::enterEvent(QEnterEvent* event) {
  update();
  QAbstractButton::enterEvent(event);
}

void DisclosureButton::leaveEvent(QEvent* event) {
  update();
  QAbstractButton::leaveEvent(event);
}

void DisclosureButton::focusInEvent(QFocusEvent* event) {
  noteFocusReason(*this, event->reason());
  QAbstractButton::focusInEvent(event);
}

void DisclosureButton::nextCheckState() {
  // The base class flips the state first, so the announcement and isChecked below give the new
  // one: a click on a closed button emits openChanged(true).
  QAbstractButton::nextCheckState();
  announce();
  emit openChanged(isChecked());
}

}  // namespace molvar::widgets
