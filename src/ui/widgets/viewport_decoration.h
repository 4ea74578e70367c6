// The layer over the viewport's drawing: the vignette and the four corner marks. It takes no input, so
// every pointer gesture reaches the drawing surface below it.
#pragma once

#include <QWidget>

namespace molvar::widgets {

class ViewportDecoration : public QWidget {
  Q_OBJECT

 public:
  explicit ViewportDecoration(QWidget* parent = nullptr);

  // Hidden with the interface; the vignette stays.
  void setCornerMarksShown(bool shown);
  void setCornerMarkInset(int inset);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool cornerMarks_ = true;
  int cornerInset_;
};

// The run dot of the kicker line and of the status bar: 6 × 6, glowing while the simulation runs.
class RunDot : public QWidget {
  Q_OBJECT

 public:
  explicit RunDot(QWidget* parent = nullptr);

  void setLit(bool lit);
  bool isLit() const { return lit_; }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool lit_ = false;
};

}  // namespace molvar::widgets
