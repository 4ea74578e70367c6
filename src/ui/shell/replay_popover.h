// The replay popover above the transport's right end: a slider over the recorded frames, replay playback,
// return to live, and the snapshot buttons.
#pragma once

#include <QFrame>

#include "ui/shell/shell_commands.h"
#include "ui/shell/shell_view.h"

class QPushButton;

namespace molvar::widgets {
class RangeSlider;
}

namespace molvar::shell {

class ReplayPopover : public QFrame {
  Q_OBJECT

 public:
  ReplayPopover(ShellCommands& commands, QWidget* parent = nullptr);
  void render(const ShellView& view);
  widgets::RangeSlider& slider() const { return *slider_; }

 signals:
  void seekRequested(int index);

 private:
  widgets::RangeSlider* slider_ = nullptr;
  QPushButton* playback_ = nullptr;
  bool rendering_ = false;
};

}  // namespace molvar::shell
