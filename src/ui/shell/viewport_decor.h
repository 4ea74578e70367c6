// The vignette over the drawing and the four corner marks: decoration only, never in the pointer's way.
#pragma once

#include <QWidget>

namespace molvar::shell {

class ViewportDecor : public QWidget {
 public:
  explicit ViewportDecor(QWidget* parent = nullptr);
  void setCornerMarks(bool shown);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool cornerMarks_ = true;
};

}  // namespace molvar::shell
