#include "ui/widgets/form_row.h"

#include <QHBoxLayout>
#include <QLabel>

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
  palette.setColor(QPalette::Disabled, QPalette::WindowText, qcolor(colour.faded(kDisabledOpacity)));
  label.setPalette(palette);
}

}  // namespace

FormRow::FormRow(const QString& label, QWidget* content, QWidget* parent) : QWidget(parent) {
  build(label, content);
}

FormRow::FormRow(const QString& label, const QString& value, QWidget* parent) : QWidget(parent) {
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
  label_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  label_->setMinimumWidth(0);
  auto* row = new QHBoxLayout(this);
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

void FormRow::setLabel(const QString& label) { label_->setText(label); }

void FormRow::setValueText(const QString& value) {
  if (value_ != nullptr) value_->setText(value);
}

QString FormRow::valueText() const { return value_ != nullptr ? value_->text() : QString(); }

}  // namespace molvar::widgets
