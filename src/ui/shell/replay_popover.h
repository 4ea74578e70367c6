// The replay popover above the transport's right end: a slider over the recorded frames, replay playback,
// return to live, and the snapshot buttons.
#pragma once

#include <QFrame>

#include <optional>

#include "ui/shell/shell_commands.h"
#include "ui/shell/shell_view.h"

class QPushButton;

namespace molvar::widgets {
class ProgressBar;
class RangeSlider;
}  // namespace molvar::widgets

namespace molvar::shell {

class ReplayPopover : public QFrame {
  Q_OBJECT

 public:
  ReplayPopover(ShellCommands& commands, QWidget* parent = nullptr);
  void render(const ShellView& view);
  widgets::RangeSlider& slider() const { return *slider_; }
  // While a clip is written: its progress from 0 to 1 with a cancel button in place of the clip button.
  void showClipProgress(std::optional<double> share);

 signals:
  void seekRequested(int index);

 private:
  widgets::RangeSlider* slider_ = nullptr;
  QPushButton* playback_ = nullptr;
  QPushButton* clip_ = nullptr;
  QPushButton* clipCancel_ = nullptr;
  widgets::ProgressBar* clipProgress_ = nullptr;
  bool rendering_ = false;
};

}  // namespace molvar::shell
