#include "app/program_content.h"

#include <memory>

#include <QMainWindow>
#include <QStandardPaths>

#include "main/window_service.h"
#include "ui/dialogs/dialog_host.h"
#include "ui/shell/app_shell.h"

namespace molvar::app {

namespace {

// The host's window as the shell's window controls.
class HostWindowControls : public shell::WindowControls {
 public:
  explicit HostWindowControls(WindowService& service) : service_(service) {}
  shell::WindowAnswer isFullscreen() const override { return answer(service_.isFullscreen()); }
  shell::WindowAnswer setFullscreen(bool fullscreen) override {
    return answer(service_.setFullscreen(fullscreen));
  }
  shell::WindowAnswer setAlwaysOnTop(bool onTop) override { return answer(service_.setAlwaysOnTop(onTop)); }

 private:
  static shell::WindowAnswer answer(const WindowCall& call) { return {call.ok, call.value, call.error}; }
  WindowService& service_;
};

class ShellContent : public WindowContent {
 public:
  ShellContent(shell::AppShell* shell, std::unique_ptr<HostWindowControls> controls)
      : controls_(std::move(controls)), shell_(shell) {}
  QWidget* widget() override { return shell_; }
  bool mayClose() override { return shell_->mayClose(); }
  void aboutToClose() override { shell_->aboutToClose(); }
  void openSceneFile(const QString& path) override {
    shell_->openSceneFile(std::filesystem::path(path.toStdString()));
  }

 private:
  // The shell asks for these only on a command; like the window service behind them, they are gone by the
  // time the window deletes its central widget.
  std::unique_ptr<HostWindowControls> controls_;
  shell::AppShell* shell_;  // owned by the window as its central widget
};

}  // namespace

ContentResult makeProgramContent(HostServices& services) {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  if (folder.isEmpty()) return {nullptr, "no per-user application-data folder"};
  auto controls = std::make_unique<HostWindowControls>(services.windowService);
  shell::AppShellOptions options;
  options.assets = &services.assets;
  options.windowControls = controls.get();
  options.storeFolder = std::filesystem::path(folder.toStdString());
  options.setQuitText = services.setQuitText;
  // Made as the window's child from the start, so its GL surface belongs to that window.
  auto* shell = new shell::AppShell(std::move(options), &services.window);
  new dialogs::DialogHost(*shell, services.window, services.assets);
  return {std::make_unique<ShellContent>(shell, std::move(controls)), {}};
}

}  // namespace molvar::app
