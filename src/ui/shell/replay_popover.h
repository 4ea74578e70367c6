// The replay popover above the transport's right end: a slider over the recorded frames, replay playback,
// return to live, and the snapshot buttons.
#pragma once

#include <QFrame>

#include <optional>

#include "render/logic/post_plan.h"
#include "ui/shell/clip_export.h"
#include "ui/shell/shell_commands.h"
#include "ui/shell/shell_view.h"

class QLabel;
class QPushButton;

namespace molvar::widgets {
class ProgressBar;
class RangeSlider;
class SegmentButtons;
}  // namespace molvar::widgets

namespace molvar::shell {

class ReplayPopover : public QFrame {
  Q_OBJECT

 public:
  ReplayPopover(ShellCommands& commands, QWidget* parent = nullptr);
  void render(const ShellView& view);
  widgets::RangeSlider& slider() const { return *slider_; }
  // While a clip is written: its progress from 0 to 1 and the time left beside it, with a cancel button
  // in place of the clip button; nothing once it has ended.
  void showClipProgress(const std::optional<ClipProgress>& progress);

 signals:
  void seekRequested(int index);
  void clipQualityChosen(ClipQuality quality);

 private:
  widgets::RangeSlider* slider_ = nullptr;
  QPushButton* playback_ = nullptr;
  QPushButton* clip_ = nullptr;
  QPushButton* clipCancel_ = nullptr;
  widgets::ProgressBar* clipProgress_ = nullptr;
  QLabel* clipTimeLeft_ = nullptr;
  QLabel* clipQualityLabel_ = nullptr;
  widgets::SegmentButtons* clipQuality_ = nullptr;
  std::optional<ClipProgress> clipShown_;
  Language language_ = Language::tr;
  bool rendering_ = false;
};

}  // namespace molvar::shell
