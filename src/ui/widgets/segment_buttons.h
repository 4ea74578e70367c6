// A joined row of equal segment buttons (the gravity presets, the align axes). One segment may be marked
// active; a press reports the segment's index. Each segment is a button of its own for the keyboard and
// for assistive technology, with its own accessible name.
#pragma once

#include <vector>

#include <QAbstractButton>
#include <QString>
#include <QWidget>

namespace molvar::widgets {

struct Segment {
  QString text;
  QString accessibleName;  // empty: the text
};

class SegmentButtons : public QWidget {
  Q_OBJECT

 public:
  explicit SegmentButtons(const std::vector<Segment>& segments, QWidget* parent = nullptr);

  void setAccessibleGroupName(const QString& name);

  // The marked segment, or -1 for none.
  void setActive(int index);
  int active() const { return active_; }

  int count() const { return static_cast<int>(buttons_.size()); }
  QAbstractButton* segment(int index) const { return buttons_.at(static_cast<std::size_t>(index)); }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 signals:
  void pressed(int index);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void placeSegments();

  std::vector<QAbstractButton*> buttons_;
  int active_ = -1;
};

}  // namespace molvar::widgets
