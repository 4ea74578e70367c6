// Above the viewport: the scene's title block (run dot, run state, environment, scene name) on the left and
// the stage actions (undo, save, capture, hide interface, and on narrow windows the inspector toggle) on
// the right.
#pragma once

#include <QWidget>

#include "ui/shell/shell_commands.h"
#include "ui/shell/shell_view.h"

class QLabel;

namespace molvar::widgets {
class IconButton;
class RunDot;
}  // namespace molvar::widgets

namespace molvar::shell {

class StageHeader : public QWidget {
  Q_OBJECT

 public:
  StageHeader(ShellCommands& commands, QWidget* parent = nullptr);
  void render(const ShellView& view);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void fitTitle();
  void clearKicker();
  void placeParts();

  QWidget* kicker_ = nullptr;
  QWidget* actions_ = nullptr;
  widgets::RunDot* runDot_ = nullptr;
  QLabel* runState_ = nullptr;
  QLabel* environment_ = nullptr;
  QLabel* title_ = nullptr;
  QString fullTitle_;
  widgets::IconButton* inspectorToggle_ = nullptr;
};

}  // namespace molvar::shell
