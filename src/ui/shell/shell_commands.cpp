#include "ui/shell/shell_commands.h"

#include <QAbstractButton>
#include <QAction>

#include "ui/shell/shell_view.h"
#include "ui/widgets/icon_button.h"

namespace molvar::shell {

ShellCommands::ShellCommands(QObject* parent) : QObject(parent) {
  for (QAction*& action : actions_) action = new QAction(this);
}

namespace {

// The theme's icon button draws its own icon by name, in its state's colours, and shows its label as
// tooltip and accessible name.
void followIconButton(widgets::IconButton& button, const QAction& action) {
  button.setLabel(action.text());
  if (action.toolTip() != action.text()) setToolTipIfChanged(button, action.toolTip());
  const std::string icon = action.property("iconName").toString().toStdString();
  if (!icon.empty() && button.iconName() != icon) button.setIconName(icon);
  setEnabledIfChanged(button, action.isEnabled());
  button.setActive(action.isCheckable() && action.isChecked());
}

void follow(QAbstractButton& button, const QAction& action, ButtonFace face) {
  if (auto* iconButton = qobject_cast<widgets::IconButton*>(&button)) {
    followIconButton(*iconButton, action);
    return;
  }
  const QString text = action.text();
  if (face == ButtonFace::iconOnly) {
    setToolTipIfChanged(button, action.toolTip());
    setTextIfChanged(button, QString());
  } else {
    setTextIfChanged(button, text);
  }
  setAccessibleNameIfChanged(button, text);
  if (face != ButtonFace::textOnly && button.icon().cacheKey() != action.icon().cacheKey()) {
    button.setIcon(action.icon());
  }
  setEnabledIfChanged(button, action.isEnabled());
  if (button.isCheckable() != action.isCheckable()) button.setCheckable(action.isCheckable());
  if (action.isCheckable() && button.isChecked() != action.isChecked()) button.setChecked(action.isChecked());
  setStyleFlag(button, "active", action.isChecked());
}

}  // namespace

void bindButton(QAbstractButton& button, QAction& action, ButtonFace face) {
  follow(button, action, face);
  QObject::connect(&action, &QAction::changed, &button,
                   [&button, &action, face] { follow(button, action, face); });
  // The action decides the checked state: a press runs the command, which then says what is on.
  QObject::connect(&button, &QAbstractButton::clicked, &action, [&button, &action] {
    if (button.isCheckable()) button.setChecked(action.isChecked());
    action.trigger();
  });
}

}  // namespace molvar::shell
