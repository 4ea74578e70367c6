/*
 * Stacks a caption over a number and shows an integer as plain digits. The number label's text is
 * the only record of the value, so reading it back and testing for a change both go through it.
 */
#include "ui/widgets/stat_figure.h"

#include <QAccessible>
#include <QVBoxLayout>

#include "ui/theme/measures.h"
#include "ui/theme/typography.h"
#include "ui/widgets/accessibility.h"
#include "ui/widgets/type_label.h"

namespace molvar::widgets {

using namespace molvar::theme;

StatFigure::StatFigure(const QString& label, QWidget* parent) : QWidget(parent) {
  describeControlsToAssistiveTechnology();
  label_ = new TypeLabel(type::kCaption.in(token::kMuted), label, this);
  figure_ = new TypeLabel(type::kStatisticsFigure, QStringLiteral("0"), this);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(kInspector.statisticsLabelGap);
  column->addWidget(label_);
  column->addWidget(figure_);
  setAccessibleName(label);
}

void StatFigure::setLabel(const QString& label) {
  label_->setText(label);
  setAccessibleName(label);
}

void StatFigure::setValue(long long value) {
  const QString text = QString::number(value);
  // An unchanged value ends here, so assistive technology hears of real changes only. The figure
  // starts at "0", which makes a first setValue(0) silent too.
  if (figure_->text() == text) return;
  figure_->setText(text);
  QAccessibleValueChangeEvent event(this, text);
  QAccessible::updateAccessibility(&event);
}

QString StatFigure::valueText() const { return figure_->text(); }

}  // namespace molvar::widgets
