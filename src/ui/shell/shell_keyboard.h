// The window's keyboard: one handler for every key press in the window, by physical key, judged by the
// key table (ui/keys/key_map.h) with what has the focus (fields, sliders, switches, drop-downs take their
// keys; a focused button takes Space and presses itself).
#pragma once

#include <functional>
#include <string_view>

#include <QObject>

#include "ui/keys/key_map.h"

class QKeyEvent;
class QWidget;

namespace molvar::shell {

// Whether the widget takes typing or choosing, so that the window's keys leave it alone.
bool takesKeys(const QWidget* widget);

// Watches the key presses of one window and hands the acting ones to `act`.
class ShellKeyboard : public QObject {
 public:
  struct Hooks {
    std::function<bool()> hasController;
    std::function<bool()> dialogOpen;
    std::function<void(const KeyDecision&)> act;
  };

  ShellKeyboard(QWidget& window, Hooks hooks);
  ~ShellKeyboard() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool handle(QKeyEvent& event);
  void keepFocusOffButtons(QWidget& pressed);

  QWidget& window_;
  Hooks hooks_;
};

}  // namespace molvar::shell
