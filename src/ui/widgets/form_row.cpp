/*
 * Builds a label and its content into one box layout, whose direction is the only record of
 * whether the row is stacked. Both constructors end in build; only the read-only one sets value_,
 * and a null value_ is what marks a row around a control. Each change of width, label or value
 * runs arrange, which turns the layout when the two texts no longer fit side by side.
 */
#include "ui/widgets/form_row.h"

#include <QBoxLayout>
#include <QLabel>
#include <QResizeEvent>

#include "ui/theme/colours.h"
#include "ui/theme/measures.h"
#include "ui/theme/typography.h"
#include "ui/widgets/choice_box.h"
#include "ui/widgets/segment_buttons.h"

namespace molvar::widgets {

using namespace molvar::theme;

namespace {

void colourText(QLabel& label, Colour colour) {
  QPalette palette = label.palette();
  palette.setColor(QPalette::WindowText, qcolor(colour));
  // The call above sets the colour for all groups, so the disabled shade has to come after it.
  palette.setColor(QPalette::Disabled, QPalette::WindowText, qcolor(colour.faded(kDisabledOpacity)));
  label.setPalette(palette);
}

}  // namespace

FormRow::FormRow(const QString& label, QWidget* content, QWidget* parent) : QWidget(parent) {
  build(label, content);
}

FormRow::FormRow(const QString& label, const QString& value, QWidget* parent) : QWidget(parent) {
  // The labels are made without a parent; adding them to the layout in build gives them to the
  // row, which then owns them.
  value_ = new QLabel(value);
  value_->setFont(theme::font(type::kFactList));
  colourText(*value_, token::kTone);
  value_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  value_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  build(label, value_);
  value_->setAccessibleName(label);
}

void FormRow::build(const QString& label, QWidget* content) {
  content_ = content;
  label_ = new QLabel(label);
  label_->setFont(theme::font(type::kSmallLabel));
  colourText(*label_, token::kMuted);
  // With this policy and no minimum the label can become narrower than its text. Its sizeHint
  // still tells the full text width, which arrange relies on.
  label_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  label_->setMinimumWidth(0);
  auto* row = new QBoxLayout(QBoxLayout::LeftToRight, this);
  row_ = row;
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(kFormRow.gap);
  row->addWidget(label_, 1);
  if (qobject_cast<ChoiceBox*>(content) != nullptr) {
    content->setMaximumWidth(kFormRow.choiceWidth);
    content->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  } else if (qobject_cast<SegmentButtons*>(content) != nullptr) {
    content->setFixedWidth(kFormRow.segmentsWidth);
  }
  row->addWidget(content, 0, Qt::AlignVCenter);
  label_->setBuddy(content);
}

void FormRow::setLabel(const QString& label) {
  label_->setText(label);
  arrange(width());
}

void FormRow::setValueText(const QString& value) {
  if (value_ == nullptr) return;
  value_->setText(value);
  arrange(width());
}

bool FormRow::stacked() const { return row_->direction() == QBoxLayout::TopToBottom; }

void FormRow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  arrange(event->size().width());
}

void FormRow::arrange(int width) {
  // Rows around a control keep it beside the label, which gives way (a choice is never that wide).
  if (value_ == nullptr) return;
  const int needed = label_->sizeHint().width() + kFormRow.gap + value_->sizeHint().width();
  // Say the label needs 60, the gap is 10 and the value needs 150: together 220, so a row 220 wide
  // stays on one line and one of 219 stacks.
  const bool stack = needed > width;
  // Leaving early when nothing changes also ends the round that updateGeometry may start through
  // another resize.
  if (stack == stacked()) return;
  row_->setDirection(stack ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
  row_->setSpacing(stack ? kFormRow.stackedGap : kFormRow.gap);
  // Stretch works along the layout's direction: side by side it gives the label the free width,
  // but stacked it would give it spare height.
  row_->setStretchFactor(label_, stack ? 0 : 1);
  // Stacked, the value takes the whole line and its right alignment keeps it under the row's end.
  row_->setAlignment(value_, stack ? Qt::Alignment() : Qt::Alignment(Qt::AlignVCenter));
  updateGeometry();
}

QString FormRow::valueText() const { return value_ != nullptr ? value_->text() : QString(); }

}  // namespace molvar::widgets
