// The window's header: the brand button, the main navigation with the lab / free choice, and the header
// tools (scene file, mute, settings, fullscreen).
#pragma once

#include <array>
#include <string>

#include <QWidget>

#include "ui/shell/shell_commands.h"
#include "ui/shell/shell_view.h"

class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;

namespace molvar::shell {

class HeaderBar : public QWidget {
  Q_OBJECT

 public:
  HeaderBar(ShellCommands& commands, QWidget* parent = nullptr);
  void render(const ShellView& view);

 signals:
  void modeChosen(const std::string& mode);

 private:
  void chooseSecondary(int index);

  QPushButton* brand_ = nullptr;
  QLabel* brandName_ = nullptr;
  QLabel* brandSubtitle_ = nullptr;
  QWidget* navigation_ = nullptr;
  std::array<QPushButton*, 3> modeButtons_{};
  QComboBox* modeChoice_ = nullptr;
  QToolButton* fileButton_ = nullptr;
  QToolButton* muteButton_ = nullptr;
  QToolButton* settingsButton_ = nullptr;
  QToolButton* fullscreenButton_ = nullptr;
  bool rendering_ = false;
};

}  // namespace molvar::shell
