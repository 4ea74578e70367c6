// The real shell in a real window with its dialog host, a store folder of its own and file choosers
// that answer as the test says.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include <QTest>

#include "support/shell_fixture.h"
#include "ui/dialogs/dialog_host.h"
#include "ui/dialogs/modal_dialog.h"
#include "ui/shell/window_controls.h"

namespace molvar::testing {

// Window controls that do what they are asked and can be told to refuse.
class FakeWindowControls : public shell::WindowControls {
 public:
  shell::WindowAnswer isFullscreen() const override { return {true, fullscreen, {}}; }
  shell::WindowAnswer setFullscreen(bool on) override {
    fullscreen = on;
    return {};
  }
  shell::WindowAnswer setAlwaysOnTop(bool on) override {
    if (refuse) return {false, false, "refused"};
    onTop = on;
    return {};
  }
  bool fullscreen = false;
  bool onTop = false;
  bool refuse = false;
};

class DialogTest : public ::testing::Test {
 protected:
  struct Start {
    const char* folder;
    std::function<void(LocalStorage&)> prepare = {};
    bool windowControls = true;
    QSize size = {1440, 900};
  };

  void start(const Start& how);
  void TearDown() override;

  shell::AppShell& shell() { return *window_.shell; }
  dialogs::DialogHost& host() { return *host_; }
  QWidget& mainWindow() { return *window_.window; }

  // Opens the dialog and waits until it is on the screen.
  dialogs::ModalDialog& open(const char* dialog);
  bool dialogOpen() const;

  // A widget of the open dialog by object name.
  template <typename T = QWidget>
  T* part(const char* name) {
    return host_->current() ? host_->current()->findChild<T*>(QString::fromLatin1(name)) : nullptr;
  }
  // Clicks the widget where a user would, and lets the deferred work run.
  void click(QWidget* widget);
  void settle();

  std::filesystem::path folder_;
  std::optional<std::filesystem::path> openAnswer_;
  std::optional<std::filesystem::path> saveAnswer_;
  QString suggestedName_;
  FakeWindowControls windowControls_;

 private:
  ShellWindow window_;
  dialogs::DialogHost* host_ = nullptr;
};

}  // namespace molvar::testing
