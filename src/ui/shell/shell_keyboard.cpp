#include "ui/shell/shell_keyboard.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "ui/shell/physical_keys.h"
#include "ui/widgets/range_slider.h"
#include "ui/widgets/toggle_switch.h"

namespace molvar::shell {

bool takesKeys(const QWidget* widget) {
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
        qobject_cast<const QAbstractSlider*>(w) || qobject_cast<const QComboBox*>(w) ||
        qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
        qobject_cast<const widgets::RangeSlider*>(w) || qobject_cast<const widgets::ToggleSwitch*>(w)) {
      return true;
    }
    // The theme's own input controls (switches, the range slider) say so by a property.
    if (w->property("molvarInput").toBool()) return true;
    if (w->isWindow()) break;
  }
  return false;
}

ShellKeyboard::ShellKeyboard(QWidget& window, Hooks hooks) : window_(window), hooks_(std::move(hooks)) {
  qApp->installEventFilter(this);
  for (QAbstractButton* button : window_.findChildren<QAbstractButton*>()) keepFocusOffButtons(*button);
}

ShellKeyboard::~ShellKeyboard() { qApp->removeEventFilter(this); }

bool ShellKeyboard::eventFilter(QObject* watched, QEvent* event) {
  if (!watched->isWidgetType()) return false;
  // Qt gives a pressed widget the focus before any filter sees the press, so buttons lose their click
  // focus when they are first polished (and, for any made before the filter, when one is pressed).
  if (event->type() == QEvent::Polish || event->type() == QEvent::MouseButtonPress) {
    keepFocusOffButtons(*static_cast<QWidget*>(watched));
    return false;
  }
  if (event->type() != QEvent::KeyPress) return false;
  auto* widget = static_cast<QWidget*>(watched);
  if (widget->window() != &window_) return false;
  // A key press that nobody took climbs to the parents; it is judged once, where it first arrives.
  // The window's own focus widget: it is kept while another window is active, and key events sent to
  // this window still go to it.
  QWidget* first = window_.focusWidget();
  if (widget != (first ? first : &window_)) return false;
  return handle(*static_cast<QKeyEvent*>(event));
}

void ShellKeyboard::keepFocusOffButtons(QWidget& pressed) {
  // A button pressed with the pointer does not take the keyboard focus (Tab still reaches it): the
  // window's keys, Space first, must keep working whatever button was clicked last.
  auto* button = qobject_cast<QAbstractButton*>(&pressed);
  if (!button || button->window() != &window_) return;
  if (button->focusPolicy() & Qt::ClickFocus) {
    button->setFocusPolicy(static_cast<Qt::FocusPolicy>(button->focusPolicy() & ~Qt::ClickFocus));
  }
}

bool ShellKeyboard::handle(QKeyEvent& event) {
  const QWidget* focus = window_.focusWidget();
  KeyPress press;
  press.code = physicalKeyCode(event);
  press.command = event.modifiers().testFlag(Qt::ControlModifier);
  press.autoRepeat = event.isAutoRepeat();
  press.shift = event.modifiers().testFlag(Qt::ShiftModifier);
  KeyContext context;
  context.hasController = hooks_.hasController && hooks_.hasController();
  context.dialogOpen = hooks_.dialogOpen && hooks_.dialogOpen();
  context.focusInInput = takesKeys(focus);
  context.focusOnButton = qobject_cast<const QAbstractButton*>(focus) != nullptr;
  const KeyDecision decision = decideKey(press, context);
  if (decision.action == KeyAction::none) return false;
  if (hooks_.act) hooks_.act(decision);
  if (decision.withhold) event.accept();
  return decision.withhold;
}

}  // namespace molvar::shell
