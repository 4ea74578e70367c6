// A full-width button that opens and closes a section below it, with "+" or "−" at its right in mono
// type. It announces its expanded state to assistive technology.
#pragma once

#include <QAbstractButton>

namespace molvar::widgets {

class DisclosureButton : public QAbstractButton {
  Q_OBJECT

 public:
  explicit DisclosureButton(const QString& label, QWidget* parent = nullptr);

  void setOpen(bool open);  // shown without reporting
  bool isOpen() const { return isChecked(); }

  QSize sizeHint() const override;

 signals:
  void openChanged(bool open);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void nextCheckState() override;

 private:
  void announce();
};

}  // namespace molvar::widgets
