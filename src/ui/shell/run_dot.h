// The small round run indicator of the stage header and the status bar: lit with a soft glow while the
// simulation plays.
#pragma once

#include <QWidget>

namespace molvar::shell {

class RunDot : public QWidget {
 public:
  explicit RunDot(QWidget* parent = nullptr);
  void setLit(bool lit);
  bool lit() const { return lit_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool lit_ = false;
};

}  // namespace molvar::shell
