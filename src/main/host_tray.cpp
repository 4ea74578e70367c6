#include "main/host_tray.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QSystemTrayIcon>

#include "main/app_identity.h"

namespace molvar {

namespace {

QString fromView(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

void addEntry(QMenu& menu, std::string_view id, const QString& text, const HostTray::MenuHandler& handler) {
  QAction* action = menu.addAction(text);
  action->setObjectName(fromView(id));
  action->setEnabled(true);
  QObject::connect(action, &QAction::triggered, [handler, id] {
    if (handler) handler(id);
  });
}

}  // namespace

HostTray::HostTray(const QIcon& windowIcon, MenuHandler handler) : menu_(std::make_unique<QMenu>()) {
  addEntry(*menu_, kShowEntry, fromView(kProductName), handler);
  addEntry(*menu_, kQuitEntry, QStringLiteral("Çık / Exit"), handler);

  if (windowIcon.isNull() || !QSystemTrayIcon::isSystemTrayAvailable()) return;
  auto icon = std::make_unique<QSystemTrayIcon>(windowIcon);
  icon->setToolTip(fromView(kProductName));
  icon->setContextMenu(menu_.get());
  // A left click opens the same menu as a right click; a double click adds nothing.
  QMenu* menu = menu_.get();
  QObject::connect(icon.get(), &QSystemTrayIcon::activated, [menu](QSystemTrayIcon::ActivationReason reason) {
    if (reason == QSystemTrayIcon::Trigger) menu->popup(QCursor::pos());
  });
  icon->show();
  if (icon->isVisible()) icon_ = std::move(icon);
}

void HostTray::setQuitText(const QString& text) {
  for (QAction* action : menu_->actions()) {
    if (action->objectName() == fromView(kQuitEntry)) action->setText(text);
  }
}

HostTray::~HostTray() {
  // The icon refers to the menu, so it goes first.
  icon_.reset();
  menu_.reset();
}

}  // namespace molvar
