#include "ui/widgets/stat_figure.h"

#include <QVBoxLayout>

#include "ui/theme/measures.h"
#include "ui/theme/typography.h"
#include "ui/widgets/type_label.h"

namespace molvar::widgets {

using namespace molvar::theme;

StatFigure::StatFigure(const QString& label, QWidget* parent) : QWidget(parent) {
  label_ = new TypeLabel(type::kCaption.in(token::kMuted), label, this);
  figure_ = new TypeLabel(type::kStatisticsFigure, QStringLiteral("0"), this);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(kInspector.statisticsLabelGap);
  column->addWidget(label_);
  column->addWidget(figure_);
  setAccessibleName(label);
  figure_->setAccessibleName(label);
}

void StatFigure::setLabel(const QString& label) {
  label_->setText(label);
  setAccessibleName(label);
  figure_->setAccessibleName(label);
}

void StatFigure::setValue(long long value) { figure_->setText(QString::number(value)); }

QString StatFigure::valueText() const { return figure_->text(); }

}  // namespace molvar::widgets
