// The buttons of the main navigation and of tab rows. The active one is drawn in the accent with a bar
// along its bottom edge; the navigation's also glows warmly from below.
#pragma once

#include <QAbstractButton>

namespace molvar::widgets {

class TabButton : public QAbstractButton {
  Q_OBJECT

 public:
  enum class Kind { navigation, tab };

  TabButton(const QString& label, Kind kind, QWidget* parent = nullptr);

  void setActive(bool active);
  bool isActive() const { return active_; }
  Kind kind() const { return kind_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  Kind kind_;
  bool active_ = false;
};

}  // namespace molvar::widgets
