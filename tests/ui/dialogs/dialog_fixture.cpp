#include <gtest/gtest.h>

#include "dialog_fixture.h"

#include <QAbstractButton>
#include <QApplication>

#include "assets/embedded_assets.h"

namespace molvar::testing {

void DialogTest::start(const Start& how) {
  shell::AppShellOptions options;
  if (how.windowControls) options.windowControls = &windowControls_;
  window_ = startShell({how.folder, how.prepare, how.size}, std::move(options));
  folder_ = window_.folder;
  ASSERT_TRUE(window_.shell->controller() && !window_.shell->view().startFailed);
  dialogs::FileChoosers choosers;
  choosers.chooseOpenFile = [this](const QString&) { return openAnswer_; };
  choosers.chooseSaveFile = [this](const QString& suggested, const QString&) {
    suggestedName_ = suggested;
    return saveAnswer_;
  };
  host_ = new dialogs::DialogHost(*window_.shell, *window_.window, embeddedAssets(), std::move(choosers));
}

void DialogTest::TearDown() {
  host_ = nullptr;
  window_.close();
}

dialogs::ModalDialog& DialogTest::open(const char* dialog) {
  host_->open(dialog);
  EXPECT_TRUE(waitUntil([&] { return host_->current() && host_->current()->isVisible(); }));
  // The blurred picture of the window comes a moment later and then the window behind is disabled; on a
  // loaded machine that moment is long, so the test goes on once it is done.
  EXPECT_TRUE(waitUntil([&] { return !window_.shell->isEnabled(); }));
  return *host_->current();
}

bool DialogTest::dialogOpen() const { return host_->current() != nullptr; }

void DialogTest::settle() {
  QApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QApplication::processEvents();
}

void DialogTest::click(QWidget* widget) {
  ASSERT_NE(widget, nullptr);
  ASSERT_TRUE(waitUntil([&] { return widget->isVisible(); }));
  QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
  settle();
}

}  // namespace molvar::testing
