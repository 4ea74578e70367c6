#include "ui/shell/shell_content.h"

#include <QMainWindow>
#include <QStandardPaths>

#include "ui/shell/app_shell.h"

namespace molvar::shell {

namespace {

class ShellContent : public WindowContent {
 public:
  explicit ShellContent(AppShell* shell) : shell_(shell) {}
  QWidget* widget() override { return shell_; }
  void aboutToClose() override { shell_->aboutToClose(); }
  void openSceneFile(const QString& path) override { shell_->openSceneFile(std::filesystem::path(path.toStdString())); }

 private:
  AppShell* shell_;  // owned by the window as its central widget
};

}  // namespace

ContentResult makeShellContent(HostServices& services) {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  if (folder.isEmpty()) return {nullptr, "no per-user application-data folder"};
  AppShellOptions options;
  options.assets = &services.assets;
  options.windowService = &services.windowService;
  options.storeFolder = std::filesystem::path(folder.toStdString());
  // Made as the window's child from the start, so its GL surface belongs to that window.
  auto* shell = new AppShell(std::move(options), &services.window);
  return {std::make_unique<ShellContent>(shell), {}};
}

}  // namespace molvar::shell
