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
}

ShellKeyboard::~ShellKeyboard() { qApp->removeEventFilter(this); }

bool ShellKeyboard::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
  auto* widget = static_cast<QWidget*>(watched);
  if (widget->window() != &window_) return false;
  // A key press that nobody took climbs to the parents; it is judged once, where it first arrives.
  // The window's own focus widget: it is kept while another window is active, and key events sent to
  // this window still go to it.
  QWidget* first = window_.focusWidget();
  if (widget != (first ? first : &window_)) return false;
  return handle(*static_cast<QKeyEvent*>(event));
}

bool ShellKeyboard::handle(QKeyEvent& event) {
  const QWidget* focus = window_.focusWidget();
  KeyPress press;
  press.code = physicalKeyCode(event);
  press.command = event.modifiers().testFlag(Qt::ControlModifier);
  press.autoRepeat = event.isAutoRepeat();
  KeyContext context;
  context.hasController = hooks_.hasController && hooks_.hasController();
  context.dialogOpen = hooks_.dialogOpen && hooks_.dialogOpen();
  context.focusInInput = takesKeys(focus);
  context.focusOnButton = qobject_cast<const QAbstractButton*>(focus) != nullptr;
  const KeyDecision decision = decideKey(press, context);
  if (decision.action == KeyAction::none) return false;
  if (hooks_.act) hooks_.act(decision.action);
  if (decision.withhold) event.accept();
  return decision.withhold;
}

}  // namespace molvar::shell
