// What a panel shows when it has nothing to show: a large line icon above a short muted text, centred.
#pragma once

#include <string>
#include <string_view>

#include <QWidget>

class QLabel;

namespace molvar::widgets {

class EmptyState : public QWidget {
  Q_OBJECT

 public:
  EmptyState(std::string_view icon, const QString& text, QWidget* parent = nullptr);

  void setText(const QString& text);
  QString text() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::string icon_;
  QLabel* text_ = nullptr;
};

}  // namespace molvar::widgets
