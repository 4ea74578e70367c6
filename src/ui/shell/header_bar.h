// The window's header: the brand button, the main navigation with the lab / free choice, and the header
// tools (scene file, mute, settings, fullscreen).
#pragma once

#include <array>
#include <string>

#include <QWidget>

#include "ui/shell/shell_commands.h"
#include "ui/shell/shell_view.h"

class QLabel;
class QPushButton;
class QToolButton;

namespace molvar::widgets {
class ChoiceBox;
class IconButton;
class TabButton;
}  // namespace molvar::widgets

namespace molvar::shell {

class HeaderBar : public QWidget {
  Q_OBJECT

 public:
  HeaderBar(ShellCommands& commands, QWidget* parent = nullptr);
  void render(const ShellView& view);
  // The side inset follows the window's width (tighter at 1180 and below).
  void setSideInset(int inset);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 signals:
  void modeChosen(const std::string& mode);

 private:
  QPushButton* brand_ = nullptr;
  QLabel* brandName_ = nullptr;
  QLabel* brandSubtitle_ = nullptr;
  QWidget* navigation_ = nullptr;
  std::array<widgets::TabButton*, 3> modeButtons_{};
  widgets::ChoiceBox* modeChoice_ = nullptr;
  QToolButton* fileButton_ = nullptr;
  widgets::IconButton* muteButton_ = nullptr;
  widgets::IconButton* settingsButton_ = nullptr;
  widgets::IconButton* fullscreenButton_ = nullptr;
  // The file button shows its text while the header has room for it, else only its icon, the text then
  // its tooltip (its accessible name stays the text either way).
  void fitFileButton();
  QWidget* tools_ = nullptr;
  QString measuredText_;
  int fileWithText_ = 0;
  int fileIconOnly_ = 0;
  bool rendering_ = false;
};

}  // namespace molvar::shell
