// A key as the shortcut list shows it ("Ctrl+S"): small mono type in a thin framed box.
#pragma once

#include <QWidget>

namespace molvar::widgets {

class KeyCap : public QWidget {
  Q_OBJECT

 public:
  explicit KeyCap(const QString& key, QWidget* parent = nullptr);

  void setKey(const QString& key);
  QString key() const { return key_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString key_;
};

}  // namespace molvar::widgets
