// Three captioned number inputs (X, Y, Z) under one caption, for a position, size or rotation.
//
// An input shows its component with two decimals until the user types into it; then it shows the typed
// text verbatim. Enter or moving the focus away leaves the input: a text that reads as a number is held to
// the field's limits and committed (through `changed`, with the other two components at their full
// precision); an empty or unreadable text commits nothing. Either way the input then shows the stored
// value again. Leaving an input that was only focused commits nothing. Up and Down step by 0.05.
#pragma once

#include <array>

#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;

namespace molvar::widgets {

using VectorValues = std::array<double, 3>;

class VectorField : public QWidget {
  Q_OBJECT

 public:
  VectorField(const QString& label, const VectorValues& values, double minimum, double maximum,
              QWidget* parent = nullptr);

  // A new stored vector (a new status): inputs that are not being edited show it at once.
  void setValues(const VectorValues& values);
  const VectorValues& values() const { return values_; }
  double minimum() const { return minimum_; }
  double maximum() const { return maximum_; }

  void setLabel(const QString& label);
  QLineEdit* input(int axis) const { return inputs_.at(static_cast<std::size_t>(axis)); }
  // The axis being edited, or -1.
  int editedAxis() const { return edited_; }

  // Two decimals, with no "-0.00".
  static QString shown(double value);

  QSize sizeHint() const override;

 signals:
  void changed(const molvar::widgets::VectorValues& values);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void leave(int axis);
  void stepBy(int axis, int steps);
  void showStored(int axis);
  int axisOf(const QObject* input) const;

  QLabel* caption_ = nullptr;
  std::array<QLineEdit*, 3> inputs_{};
  std::array<QWidget*, 3> boxes_{};
  VectorValues values_;
  double minimum_;
  double maximum_;
  int edited_ = -1;
};

}  // namespace molvar::widgets
