// Below the viewport: play / pause, single step, back to start and the clock on the left, and while a
// take plays its position and "Continue from here"; slow motion, the time-scale and camera choices, the
// take recording and the replay button on the right.
#pragma once

#include <QFrame>

#include "ui/shell/shell_commands.h"
#include "ui/shell/shell_view.h"

class QAbstractButton;
class QLabel;

namespace molvar::widgets {
class ChoiceBox;
class IconButton;
class RangeSlider;
}  // namespace molvar::widgets

namespace molvar::shell {

class TransportBar : public QFrame {
  Q_OBJECT

 public:
  TransportBar(ShellCommands& commands, QWidget* parent = nullptr);
  void render(const ShellView& view);
  widgets::IconButton& replayButton() const { return *replay_; }

 signals:
  void rateChosen(double rate);
  void cameraChosen(CameraMode mode);
  void takePositionChosen(double share);

 private:
  widgets::IconButton* play_ = nullptr;
  QLabel* clock_ = nullptr;
  widgets::ChoiceBox* speed_ = nullptr;
  widgets::ChoiceBox* camera_ = nullptr;
  widgets::IconButton* replay_ = nullptr;
  widgets::IconButton* record_ = nullptr;
  widgets::RangeSlider* takePosition_ = nullptr;
  QAbstractButton* continueTake_ = nullptr;
  bool rendering_ = false;
};

}  // namespace molvar::shell
