/*
 * Wraps QComboBox in a closed box painted by hand, whose entries carry a value. A user's pick
 * arrives through activated and leaves as chosen with that entry's value, while showValue and
 * showIndex move the selection with signals blocked. The flag borderless_ steers both the size
 * hints and the painting, and the two must agree: borderlessWidth reserves the same columns that
 * paintEvent fills.
 */
#include "ui/widgets/choice_box.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyledItemDelegate>

#include "ui/theme/colours.h"
#include "ui/theme/icons.h"
#include "ui/theme/measures.h"
#include "ui/theme/typography.h"
#include "ui/widgets/accessibility.h"
#include "ui/widgets/painting.h"

namespace molvar::widgets {

using namespace molvar::theme;

namespace {
// Both widths serve the framed box alone, which elides its text when a layout squeezes it below
// what the text needs.
constexpr int kNaturalWidth = 148;
constexpr int kMinimumWidth = 40;
}  // namespace

ChoiceBox::ChoiceBox(const QString& accessibleLabel, QWidget* parent) : QComboBox(parent) {
  describeControlsToAssistiveTechnology();
  setAccessibleName(accessibleLabel);
  setProperty("molvarOwnChevron", true);
  setFont(theme::font(type::kChoiceBox));
  setFocusPolicy(Qt::StrongFocus);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  // The style sheet dresses the open list only through a delegate it can style.
  setItemDelegate(new QStyledItemDelegate(this));
  setCursor(Qt::PointingHandCursor);
  // Qt sends activated for the user's picks and not for setCurrentIndex. It also comes when the
  // entry already shown is picked again, so chosen can repeat a value.
  connect(this, &QComboBox::activated, this, [this](int index) { emit chosen(itemData(index)); });
  connect(this, &QComboBox::currentTextChanged, this, [this] {
    if (borderless_) updateGeometry();
  });
}

void ChoiceBox::addEntry(const QString& text, const QVariant& value, bool enabled) {
  addItem(text, value);
  if (!enabled) setEntryEnabled(count() - 1, false);
}

void ChoiceBox::setEntryEnabled(int index, bool enabled) {
  auto* items = qobject_cast<QStandardItemModel*>(model());
  // An index out of range has no item, and the call then changes nothing; isEntryEnabled answers
  // false in the same case.
  if (items == nullptr || items->item(index) == nullptr) return;
  items->item(index)->setEnabled(enabled);
}

bool ChoiceBox::isEntryEnabled(int index) const {
  auto* items = qobject_cast<QStandardItemModel*>(model());
  return items != nullptr && items->item(index) != nullptr && items->item(index)->isEnabled();
}

bool ChoiceBox::showValue(const QVariant& value) {
  // With duplicate values findData gives the first match; it gives -1 when there is none.
  const int index = findData(value);
  if (index < 0) return false;
  showIndex(index);
  return true;
}

void ChoiceBox::showIndex(int index) {
  // The former state is put back afterwards, so a caller that had already blocked the signals
  // finds them still blocked.
  const bool blocked = blockSignals(true);
  setCurrentIndex(index);
  blockSignals(blocked);
}

void ChoiceBox::setBorderless(bool borderless) {
  borderless_ = borderless;
  updateGeometry();
  update();
}

// A borderless choice shows its entry whole: as wide as the entry, the gap and the chevron.
int ChoiceBox::borderlessWidth() const {
  constexpr int kTextGap = 4;
  // Say the text is 50 wide, chevronRight 8 and the chevron 12: the width is 8 + 50 + 4 + 12 + 8 =
  // 82. paintEvent then puts the chevron at 82 - 8 - 12 = 62, four past the text's end at 58.
  return kChoice.chevronRight + fontMetrics().horizontalAdvance(currentText()) + kTextGap + kChoice.chevron +
         kChoice.chevronRight;
}

QSize ChoiceBox::sizeHint() const {
  return {borderless_ ? borderlessWidth() : kNaturalWidth, kChoice.height};
}
QSize ChoiceBox::minimumSizeHint() const {
  return {borderless_ ? borderlessWidth() : kMinimumWidth, kChoice.height};
}

void ChoiceBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  fadeWhenDisabled(painter, *this);
  const bool hover = underMouse() && isEnabled();
  if (!borderless_) {
    paintBox(painter, rect(), kChoice.radius, state::kChoiceBackground, state::kChoiceBorder);
  } else if (hover) {
    paintBox(painter, rect(), kChoice.radius, state::kNavHoverBackground, kTransparent);
  }
  const int chevronLeft = width() - kChoice.chevronRight - kChoice.chevron;
  const int textLeft = borderless_ ? kChoice.chevronRight : kChoice.textLeft;
  // Two pixels stay free before the chevron, and the lower bound of 0 keeps a very narrow box from
  // giving a negative width to elide to.
  const QRect textBox(textLeft, 0, std::max(0, chevronLeft - textLeft - 2), height());
  painter.setFont(font());
  painter.setPen(qcolor(borderless_ && hover ? state::kButtonHoverText : state::kChoiceText));
  const QString shown =
      borderless_ ? currentText()
                  : painter.fontMetrics().elidedText(currentText(), Qt::ElideRight, textBox.width());
  painter.drawText(borderless_ ? QRect(textLeft, 0, width() - textLeft, height()) : textBox,
                   Qt::AlignLeft | Qt::AlignVCenter, shown);
  const QPixmap chevron = IconLibrary::instance().pixmap(icon::kChevronDown, state::kChoiceChevron,
                                                         kChoice.chevron, devicePixelRatioF());
  painter.drawPixmap(chevronLeft, (height() - kChoice.chevron) / 2, chevron);
}

void ChoiceBox::enterEvent(QEnterEvent* event) {
  update();
  QComboBox::enterEvent(event);
}

void ChoiceBox::leaveEvent(QEvent* event) {
  update();
  QComboBox::leaveEvent(event);
}

void ChoiceBox::changeEvent(QEvent* event) {
  if (event->type() == QEvent::EnabledChange) {
    if (isEnabled()) {
      setCursor(Qt::PointingHandCursor);
    } else {
      // Without a cursor of its own the disabled box shows its parent's.
      unsetCursor();
    }
  }
  QComboBox::changeEvent(event);
}

}  // namespace molvar::widgets
