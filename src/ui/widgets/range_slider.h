// A labelled slider: the label with its read-out at the right, and below it a thin track filled up to the
// value with a small square thumb. Every movement by pointer or key reports the new value; setting the
// value from outside (a new status) reports nothing. `valueSettled` reports only where a movement ends:
// a drag's release, a click, a key or a wheel step, for a listener that a drag's every move would cost
// too much.
#pragma once

#include <functional>

#include <QString>
#include <QWidget>

namespace molvar::widgets {

class RangeSlider : public QWidget {
  Q_OBJECT

 public:
  // The read-out of a value; the default is the value × 100 rounded, followed by "%".
  using Readout = std::function<QString(double)>;

  RangeSlider(const QString& label, double minimum = 0, double maximum = 1, double step = 0.01,
              QWidget* parent = nullptr);

  void setLabel(const QString& label);  // also the accessible name
  QString label() const { return label_; }
  void setRange(double minimum, double maximum);
  void setStep(double step);
  void setReadout(Readout readout);

  // Held to the range and to whole steps from the minimum.
  void setValue(double value);
  double value() const { return value_; }
  bool dragging() const { return dragging_; }
  double minimum() const { return minimum_; }
  double maximum() const { return maximum_; }
  QString readoutText() const;

  // The share of the track that is filled, 0 to 1.
  double fill() const;

  // The settings dialog's rows use 12 px labels instead of 11.
  void setLargeLabel(bool large);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 signals:
  void valueChanged(double value);
  void valueSettled(double value);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;

 private:
  double held(double value) const;
  QRectF trackRect() const;
  double valueAt(double x) const;
  void moveTo(double value);  // a user's movement: set and report

  QString label_;
  double minimum_;
  double maximum_;
  double step_;
  double value_;
  Readout readout_;
  bool dragging_ = false;
  bool largeLabel_ = false;
};

// Read-outs the panels and dialogs use.
namespace readouts {
RangeSlider::Readout percent();
RangeSlider::Readout decimals(int places, const QString& suffix = {});
}  // namespace readouts

}  // namespace molvar::widgets
