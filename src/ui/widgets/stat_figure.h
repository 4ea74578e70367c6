// One figure of the simulation statistics: a small label on one line above a large condensed number.
#pragma once

#include <QWidget>

namespace molvar::widgets {

class TypeLabel;

class StatFigure : public QWidget {
  Q_OBJECT

 public:
  StatFigure(const QString& label, QWidget* parent = nullptr);

  void setLabel(const QString& label);
  void setValue(long long value);
  QString valueText() const;

 private:
  TypeLabel* label_ = nullptr;
  TypeLabel* figure_ = nullptr;
};

}  // namespace molvar::widgets
