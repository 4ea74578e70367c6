// The short message near the viewport's top edge. It shows the text of a catalogue key (so a change of
// language changes a message on show) and is announced to assistive technology as a status message.
#pragma once

#include <QLabel>

class QAction;
class QPushButton;

#include "ui/shell/shell_view.h"

namespace molvar::shell {

class Toast : public QLabel {
  Q_OBJECT

 public:
  // With `undo`, the toast can carry a button that runs it (a sibling, since the toast itself lets the
  // pointer through to the viewport).
  explicit Toast(QWidget* parent = nullptr, QAction* undo = nullptr);
  // Shows the view's toast, or hides when there is none; a new message is announced.
  void render(const ShellView& view);
  // Keeps within the share of the viewport's width the theme allows, centred near the top.
  void place(const QSize& viewport);

 private:
  void announce();
  std::optional<std::string> shownKey_;
  QPushButton* undo_ = nullptr;
};

// Gives the toast the status-message role on the accessibility bus. Safe to call more than once.
void installToastAccessibility();

}  // namespace molvar::shell
