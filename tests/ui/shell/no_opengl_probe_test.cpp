// The real probe and the real window on a driver held to OpenGL 2.1 (Mesa's version override, set before
// the application connects to the display): no context of the kind asked for, so the window opens
// without its drawing surface and says OpenGL 3.3 is missing. Its own process, as the override holds
// for the whole connection.
#include <gtest/gtest.h>

#include <cstdlib>

#include <QLabel>
#include <QWindow>

#include "support/shell_fixture.h"
#include "ui/shell/gl_probe.h"
#include "ui/shell/stage_view.h"
#include "ui/text/qt_text.h"

namespace molvar::shell {
namespace {

TEST(ShellOnOpenGl21, TheProbeRefusesItAndTheWindowShowsUnavailable) {
  ::setenv("MESA_GL_VERSION_OVERRIDE", "2.1", 1);
  testing::shellApplication();
  if (openGl33Available()) GTEST_SKIP() << "this driver does not take Mesa's version override";

  AppShellOptions options;
  options.storeFolder = testing::freshFolder("opengl-2.1");
  testing::ShellWindow w = testing::openShell(std::move(options));
  AppShell& shell = *w.shell;
  ASSERT_TRUE(testing::waitUntil([&] { return shell.view().startFailed; }));
  EXPECT_EQ(shell.controller(), nullptr);
  EXPECT_NE(shell.stage().window(), shell.window());
  EXPECT_EQ(shell.findChild<QLabel*>(QStringLiteral("startLine"))->text(),
            catalogueText("unavailable", Language::tr));
  // The window keeps drawing as a plain one.
  EXPECT_TRUE(testing::waitUntil([&] { return shell.window()->windowHandle()->isExposed(); }));
  EXPECT_FALSE(shell.window()->grab().isNull());
  w.close();
}

}  // namespace
}  // namespace molvar::shell
