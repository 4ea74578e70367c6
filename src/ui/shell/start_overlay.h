// What covers the viewport until there is something to show: the logo and `loading`, `contextLost`
// while the drawing context is gone, or `unavailable` with a retry button when start-up failed.
#pragma once

#include <QWidget>

#include "ui/shell/shell_commands.h"
#include "ui/shell/shell_view.h"

class QLabel;
class QPushButton;

namespace molvar::shell {

class StartOverlay : public QWidget {
  Q_OBJECT

 public:
  StartOverlay(ShellCommands& commands, QWidget* parent = nullptr);
  void render(const ShellView& view);

  // Whether the view calls for the overlay, and the key of its line.
  static bool wanted(const ShellView& view);
  static std::string_view lineKey(const ShellView& view);

 private:
  QLabel* logo_ = nullptr;
  QLabel* line_ = nullptr;
  QPushButton* retry_ = nullptr;
};

}  // namespace molvar::shell
