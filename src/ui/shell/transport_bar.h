// Below the viewport: play / pause, single step, back to start and the clock on the left; slow motion,
// the time-scale and camera choices and the replay button on the right.
#pragma once

#include <QFrame>

#include "ui/shell/shell_commands.h"
#include "ui/shell/shell_view.h"

class QLabel;

namespace molvar::widgets {
class ChoiceBox;
class IconButton;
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

 private:
  widgets::IconButton* play_ = nullptr;
  QLabel* clock_ = nullptr;
  widgets::ChoiceBox* speed_ = nullptr;
  widgets::ChoiceBox* camera_ = nullptr;
  widgets::IconButton* replay_ = nullptr;
  bool rendering_ = false;
};

}  // namespace molvar::shell
