// A desktop without OpenGL 3.3: the window opens without its drawing surface and says so, and retry
// starts the studio once the context can be made. The probe is forced here; the real probe meets a
// driver held to OpenGL 2.1 in no_opengl_probe_test.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

#include "support/shell_fixture.h"
#include "ui/shell/stage_view.h"
#include "ui/text/qt_text.h"

namespace molvar::shell {
namespace {

using testing::openShell;
using testing::ShellWindow;
using testing::waitForStart;
using testing::waitUntil;

TEST(ShellWithoutOpenGl, ShowsUnavailableWithoutTheSurfaceAndRetryStartsOnceItIsThere) {
  AppShellOptions options;
  options.storeFolder = testing::freshFolder("no-opengl");
  bool drawable = false;
  int probes = 0;
  int made = 0;
  options.probeOpenGl = [&] {
    ++probes;
    return drawable;
  };
  options.controllerFactory = [&made](ControllerHost& host, const SceneDocument& doc,
                                      const Preferences& prefs, SandboxController::UpdateUI update,
                                      SandboxController::Alert alert, std::string& error) {
    ++made;
    return SandboxController::create(host, doc, prefs, std::move(update), std::move(alert), error);
  };
  ShellWindow w = openShell(std::move(options));
  AppShell& shell = *w.shell;
  ASSERT_TRUE(waitUntil([&] { return shell.view().startFailed; }));
  EXPECT_EQ(made, 0);
  EXPECT_EQ(shell.controller(), nullptr);
  // The GL widget never joined the window.
  EXPECT_NE(shell.stage().window(), shell.window());
  EXPECT_FALSE(shell.stage().isVisible());
  auto* retry = shell.findChild<QAbstractButton*>(QStringLiteral("retryButton"));
  ASSERT_NE(retry, nullptr);
  EXPECT_TRUE(retry->isVisible());
  EXPECT_EQ(shell.findChild<QLabel*>(QStringLiteral("startLine"))->text(),
            catalogueText("unavailable", Language::tr));

  // Still nothing: the failure stays, and the window still draws (a frame of it can be grabbed).
  QTest::mouseClick(retry, Qt::LeftButton);
  EXPECT_TRUE(shell.view().startFailed);
  EXPECT_EQ(probes, 2);
  EXPECT_FALSE(shell.window()->grab().isNull());

  drawable = true;
  QTest::mouseClick(retry, Qt::LeftButton);
  ASSERT_TRUE(waitForStart(shell));
  EXPECT_FALSE(shell.view().startFailed);
  EXPECT_EQ(made, 1);
  EXPECT_EQ(shell.stage().window(), shell.window());
  EXPECT_TRUE(shell.stage().isVisible());
  EXPECT_FALSE(retry->isVisible());
  w.close();
}

}  // namespace
}  // namespace molvar::shell
