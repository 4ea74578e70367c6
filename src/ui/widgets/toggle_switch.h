// A labelled switch: the label at the left, a small track with a round knob at the right. A click
// anywhere on the row, Space or Enter flips it and reports the new flag through `switched`; `setOn` shows
// a flag from outside (a new status or Preferences record) without reporting it.
#pragma once

#include <QAbstractButton>

namespace molvar::widgets {

class ToggleSwitch : public QAbstractButton {
  Q_OBJECT

 public:
  explicit ToggleSwitch(const QString& label, QWidget* parent = nullptr);

  void setLabel(const QString& label);  // also the accessible name

  // Shows the flag without reporting it.
  void setOn(bool on);

  // The settings dialog's rows use 12 px labels instead of 11.
  void setLargeLabel(bool large);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 signals:
  // Only the user's flips.
  void switched(bool on);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool hitButton(const QPoint& position) const override;
  void nextCheckState() override;

 private:
  QRectF trackRect() const;

  bool largeLabel_ = false;
};

}  // namespace molvar::widgets
