// Below the viewport: play / pause, single step, back to start and the clock on the left; slow motion,
// the time-scale and camera choices and the replay button on the right.
#pragma once

#include <QFrame>

#include "ui/shell/shell_commands.h"
#include "ui/shell/shell_view.h"

class QComboBox;
class QLabel;
class QToolButton;

namespace molvar::shell {

class TransportBar : public QFrame {
  Q_OBJECT

 public:
  TransportBar(ShellCommands& commands, QWidget* parent = nullptr);
  void render(const ShellView& view);
  QToolButton& replayButton() const { return *replay_; }

 signals:
  void rateChosen(double rate);
  void cameraChosen(CameraMode mode);

 private:
  QToolButton* play_ = nullptr;
  QLabel* clock_ = nullptr;
  QComboBox* speed_ = nullptr;
  QComboBox* camera_ = nullptr;
  QToolButton* replay_ = nullptr;
  bool rendering_ = false;
};

}  // namespace molvar::shell
