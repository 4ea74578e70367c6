// Small pieces the dialogs share: the tab row above a dialog's content and a row of buttons that wraps.
#pragma once

#include <string>
#include <vector>

#include <QLayout>
#include <QWidget>

namespace molvar::widgets {
class TabButton;
}

namespace molvar::dialogs {

// One tab per key, the current one marked active; a press reports the key.
class TabRow : public QWidget {
  Q_OBJECT

 public:
  TabRow(std::vector<std::string> keys, QWidget* parent = nullptr);
  void setLabel(const std::string& key, const QString& label);
  void setCurrent(const std::string& key);
  const std::string& current() const { return current_; }
  widgets::TabButton* tab(const std::string& key) const;

 signals:
  void chosen(const QString& key);

 private:
  std::vector<std::string> keys_;
  std::vector<widgets::TabButton*> tabs_;
  std::string current_;
};

// Lays its items out left to right and starts a new line when the width runs out.
class FlowLayout : public QLayout {
 public:
  explicit FlowLayout(QWidget* parent, int gap);
  ~FlowLayout() override;

  void addItem(QLayoutItem* item) override;
  int count() const override { return static_cast<int>(items_.size()); }
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;
  Qt::Orientations expandingDirections() const override { return {}; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize minimumSize() const override;
  QSize sizeHint() const override;
  void setGeometry(const QRect& rect) override;

 private:
  int arrange(const QRect& rect, bool apply) const;

  std::vector<QLayoutItem*> items_;
  int gap_;
};

}  // namespace molvar::dialogs
