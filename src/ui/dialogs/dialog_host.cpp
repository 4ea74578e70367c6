#include "ui/dialogs/dialog_host.h"

#include <QEvent>

#include "ui/dialogs/about_dialog.h"
#include "ui/dialogs/library_dialog.h"
#include "ui/dialogs/settings_dialog.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/toast.h"

namespace molvar::dialogs {

DialogHost::DialogHost(shell::AppShell& shell, QWidget& window, const AssetTable& assets,
                       FileChoosers choosers)
    : QObject(&shell), shell_(shell), window_(window), assets_(assets), choosers_(std::move(choosers)) {
  setObjectName(QStringLiteral("dialogHost"));
  connect(&shell_, &shell::AppShell::dialogRequested, this,
          [this](const QString& name) { open(name.toStdString()); });
  connect(&shell_, &shell::AppShell::dialogChanged, this, [this] { follow(); });
  connect(&shell_.toasts(), &shell::ToastPresenter::changed, this, [this] { showToast(); });
  connect(&shell_, &shell::AppShell::statusChanged, this, [this] {
    if (dialog_ && shell_.currentStatus()) dialog_->showStatus(*shell_.currentStatus());
  });
}

void DialogHost::open(const std::string& dialog) {
  close();
  // The keys go back where they were once the dialog closes (the viewport, or the control a keyboard
  // user opened it from).
  opener_ = window_.focusWidget();
  ModalDialog* made = nullptr;
  if (dialog == "library") made = new LibraryDialog(window_, shell_, assets_);
  if (dialog == "settings") made = new SettingsDialog(window_, shell_);
  // The shortcut reference is the settings dialog on its own tab.
  SettingsDialog* shortcuts = nullptr;
  if (dialog == "shortcuts") made = shortcuts = new SettingsDialog(window_, shell_);
  if (dialog == "files") made = new FilesDialog(window_, shell_, choosers_);
  if (dialog == "about") made = new AboutDialog(window_, shell_, assets_);
  if (!made) return;
  dialog_ = made;
  connect(made, &ModalDialog::closeRequested, this, [this] { close(); });
  shell_.setDialog(shortcuts ? std::string("settings") : dialog);
  if (shortcuts) shortcuts->showTab("settings");
  made->open();
}

void DialogHost::close() {
  if (dialog_) {
    ModalDialog* closing = dialog_;
    dialog_ = nullptr;
    closing->hide();
    // Deferred: a close often comes from inside one of the dialog's own signals.
    closing->deleteLater();
    if (opener_ && opener_->isVisible()) opener_->setFocus(Qt::OtherFocusReason);
    opener_ = nullptr;
  }
  if (toast_) toast_->hide();
  shell_.setDialog(std::nullopt);
}

void DialogHost::follow() {
  if (!shell_.dialog() && dialog_) close();
}

// The shell's toast lies under the dimmed window while a dialog is open: the dialog shows the same
// message above itself.
void DialogHost::showToast() {
  if (!dialog_) return;
  if (!toast_) toast_ = new shell::Toast(dialog_);
  toast_->render(shell_.view());
  toast_->place(dialog_->size());
  toast_->raise();
}

}  // namespace molvar::dialogs
