// Mounts the one open dialog over the shell's window: it opens the dialog the shell asks for, tells the
// shell which one is open, and removes it on every way out (its own close, or a shell command such as
// choosing a scenario or opening a document that clears the shell's `dialog`).
#pragma once

#include <optional>
#include <string>

#include <QObject>
#include <QPointer>

#include "ui/dialogs/files_dialog.h"

namespace molvar {
class AssetTable;
}  // namespace molvar

namespace molvar::shell {
class AppShell;
class Toast;
}  // namespace molvar::shell

namespace molvar::dialogs {

class ModalDialog;

class DialogHost : public QObject {
  Q_OBJECT

 public:
  // Lives as long as the shell (its child). `window` is the widget the dialogs cover.
  DialogHost(shell::AppShell& shell, QWidget& window, const AssetTable& assets, FileChoosers choosers = {});

  // Opens `library`, `settings`, `files` or `about` (closing any other first); an unknown name does nothing.
  void open(const std::string& dialog);
  void close();
  ModalDialog* current() const { return dialog_; }

 private:
  void follow();
  void showToast();

  shell::AppShell& shell_;
  QWidget& window_;
  const AssetTable& assets_;
  FileChoosers choosers_;
  QPointer<ModalDialog> dialog_;
  QPointer<shell::Toast> toast_;
  QPointer<QWidget> opener_;  // what had the window's focus when the dialog opened
};

}  // namespace molvar::dialogs
