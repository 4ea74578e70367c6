// The status bar along the window's bottom: run state, object and step counts on the left; the rate, the
// frame rate and the graphics API on the right.
#pragma once

#include <QFrame>

#include "ui/shell/shell_view.h"

class QLabel;

namespace molvar::widgets {
class RunDot;
}

namespace molvar::shell {

class ShellStatusBar : public QFrame {
 public:
  explicit ShellStatusBar(QWidget* parent = nullptr);
  void render(const ShellView& view);

 private:
  widgets::RunDot* dot_ = nullptr;
  QLabel* runState_ = nullptr;
  QLabel* objects_ = nullptr;
  QLabel* steps_ = nullptr;
  QLabel* rate_ = nullptr;
  QLabel* fps_ = nullptr;
};

}  // namespace molvar::shell
