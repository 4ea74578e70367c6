/*
 * Draws a text button in one of two looks, fixed at construction: a header navigation entry or a
 * tab. A click does not move the active mark; whoever owns the buttons has to call setActive.
 * Hover is not stored either: painting asks underMouse(), and the enter and leave events just
 * schedule the repaint that makes the answer visible.
 */
#include "ui/widgets/tab_button.h"

#include <QAccessible>
#include <QFocusEvent>
#include <QLinearGradient>
#include <QPainter>

#include "ui/theme/colours.h"
#include "ui/theme/measures.h"
#include "ui/theme/typography.h"
#include "ui/widgets/accessibility.h"
#include "ui/widgets/painting.h"

namespace molvar::widgets {

using namespace molvar::theme;

namespace {
constexpr TypeStyle kNavigationType = TypeStyle{Family::body, 600, 13};
}

TabButton::TabButton(const QString& label, Kind kind, QWidget* parent)
    : QAbstractButton(parent), kind_(kind) {
  describeControlsToAssistiveTechnology();
  setText(label);
  setAccessibleName(label);
  setFont(theme::font(kind == Kind::navigation ? kNavigationType : type::kTab));
  setFocusPolicy(Qt::StrongFocus);
  setProperty("molvarOwnFocusRing", true);
  setSizePolicy(QSizePolicy::Fixed, kind == Kind::navigation ? QSizePolicy::Expanding : QSizePolicy::Fixed);
  setCursor(Qt::PointingHandCursor);
}

// The mark is kept apart from QAbstractButton's own checked state but is announced as a change of
// "checked". The event names which state changed, not its new value. The early return keeps a
// repeated call from announcing a change that did not happen.
void TabButton::setActive(bool active) {
  if (active_ == active) return;
  active_ = active;
  QAccessible::State changed;
  changed.checked = true;
  QAccessibleStateChangeEvent event(this, changed);
  QAccessible::updateAccessibility(&event);
  update();
}

QSize TabButton::sizeHint() const {
  const int text = fontMetrics().horizontalAdvance(this->text());
  if (kind_ == Kind::navigation) {
    return {std::max(kHeader.navMinWidth, text + 2 * kHeader.navInset), kWindow.header - 1};
  }
  // The bar's height comes on top of the text and its insets, so the bar takes no room from the
  // label.
  return {std::max(kInspector.tabMinWidth, text + 2 * kInspector.tabInset.horizontal),
          fontMetrics().height() + 2 * kInspector.tabInset.vertical + kInspector.tabBar};
}

void TabButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  fadeWhenDisabled(painter, *this);
  // An active button never counts as hovered, so it keeps its accent and glow under the pointer.
  const bool hover = underMouse() && isEnabled() && !active_;
  if (kind_ == Kind::navigation) {
    if (active_) {
      QLinearGradient glow(0, 0, 0, height());
      glow.setColorAt(0, Qt::transparent);
      glow.setColorAt(kHeader.navGlowStart, Qt::transparent);
      glow.setColorAt(1, qcolor(state::kNavActiveGlow));
      painter.fillRect(rect(), glow);
      painter.fillRect(QRect(kHeader.navBarInset, height() - kHeader.navBar,
                             width() - 2 * kHeader.navBarInset, kHeader.navBar),
                       qcolor(token::kAccent));
    } else if (hover) {
      painter.fillRect(rect(), qcolor(state::kNavHoverBackground));
    }
  } else if (active_) {
    painter.fillRect(QRect(0, height() - kInspector.tabBar, width(), kInspector.tabBar),
                     qcolor(token::kAccent));
  }
  Colour text = kind_ == Kind::navigation ? token::kMuted : state::kTabText;
  if (hover) text = state::kButtonHoverText;
  if (active_) text = token::kAccent;
  painter.setPen(qcolor(text));
  // A tab's text is centred in the area above the bar even while no bar is drawn, so the label
  // does not jump when the tab becomes active.
  painter.drawText(rect().adjusted(0, 0, 0, kind_ == Kind::tab ? -kInspector.tabBar : 0), Qt::AlignCenter,
                   this->text());
  if (showsFocusRing(*this)) paintFocusRing(painter, rect(), kButton.radius, kFocusRing.inside);
}

void TabButton::enterEvent(QEnterEvent* event) {
  update();
  QAbstractButton::enterEvent(event);
}

void TabButton::leaveEvent(QEvent* event) {
  update();
  QAbstractButton::leaveEvent(event);
}

void TabButton::focusInEvent(QFocusEvent* event) {
  noteFocusReason(*this, event->reason());
  QAbstractButton::focusInEvent(event);
}

void TabButton::changeEvent(QEvent* event) {
  if (event->type() == QEvent::EnabledChange) {
    if (isEnabled()) {
      setCursor(Qt::PointingHandCursor);
    } else {
      // Without a cursor of its own the disabled button shows its parent's.
      unsetCursor();
    }
  }
  QAbstractButton::changeEvent(event);
}

}  // namespace molvar::widgets
