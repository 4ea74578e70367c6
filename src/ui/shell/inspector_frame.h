// The inspector column: its header, the tabs (scene, object, and in build mode the modules), and the
// scrolling content where the panels of the current tab are mounted.
#pragma once

#include <array>
#include <functional>

#include <QFrame>

#include "ui/shell/shell_commands.h"
#include "ui/shell/shell_view.h"

class QLabel;
class QScrollArea;
class QStackedWidget;

namespace molvar::widgets {
class IconButton;
class TabButton;
}  // namespace molvar::widgets

namespace molvar::shell {

class InspectorFrame : public QFrame {
  Q_OBJECT

 public:
  InspectorFrame(ShellCommands& commands, QWidget* parent = nullptr);
  void render(const ShellView& view);

  // Mounts the panel of a tab; the frame shows it while a controller and a status exist.
  void setPanel(InspectorTab tab, QWidget* panel);
  QWidget* panel(InspectorTab tab) const;

 signals:
  void tabChosen(InspectorTab tab);

 private:
  QLabel* heading_ = nullptr;
  widgets::IconButton* close_ = nullptr;
  QWidget* tabs_ = nullptr;
  std::array<widgets::TabButton*, 3> tabButtons_{};
  QScrollArea* scroll_ = nullptr;
  QStackedWidget* pages_ = nullptr;
  std::array<QWidget*, 3> panels_{};
  QWidget* empty_ = nullptr;
};

}  // namespace molvar::shell
