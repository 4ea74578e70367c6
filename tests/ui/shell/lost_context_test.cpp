// A drawing context that goes away while the scene plays, as when the window moves to another screen or
// the graphics driver resets: the overlay says so while it is gone and goes once the view draws again, and
// the scene is the same scene, still playing.
#include <gtest/gtest.h>

#include <QMainWindow>
#include <QTest>

#include "support/shell_fixture.h"
#include "ui/shell/stage_view.h"

namespace molvar::shell {
namespace {

using testing::openShell;
using testing::waitForStart;
using testing::waitUntil;

std::vector<std::string> pieceIds(const SandboxController& controller) {
  return controller.physics().pieceIds();
}

TEST(LostContext, TheOverlayShowsAndGoesAndTheSceneIsIntact) {
  AppShellOptions options;
  options.storeFolder = testing::freshFolder("lostContext");
  // A small window: the test looks at the overlay and the scene, never at the picture.
  testing::ShellWindow window = openShell(options, {780, 560});
  AppShell& shell = *window.shell;
  ASSERT_TRUE(waitForStart(shell));
  ASSERT_FALSE(shell.view().startFailed);
  SandboxController& controller = *shell.controller();
  auto* overlay = shell.findChild<QWidget*>(QStringLiteral("startOverlay"));
  ASSERT_TRUE(overlay);
  ASSERT_TRUE(waitUntil([&] { return overlay->isHidden() && controller.drawnFrames() > 0; }));
  controller.play(true);
  ASSERT_TRUE(waitUntil([&] { return controller.physics().steps() > 10; }));
  const std::vector<std::string> before = pieceIds(controller);

  // Qt gives a view that moves to another window a new context, destroying the old one first. While the
  // other window is not shown yet, the view has none.
  QMainWindow elsewhere;
  elsewhere.resize(window.window->size());
  elsewhere.setCentralWidget(window.window->takeCentralWidget());
  ASSERT_TRUE(waitUntil([&] { return shell.currentStatus()->lost && !overlay->isHidden(); }, 10000))
      << "the overlay shows while the context is gone";
  EXPECT_EQ(pieceIds(controller), before);

  elsewhere.show();
  const long long drawn = controller.drawnFrames();
  ASSERT_TRUE(waitUntil([&] { return !shell.currentStatus()->lost && overlay->isHidden(); }, 20000))
      << "the overlay goes once the view draws again";
  ASSERT_TRUE(waitUntil([&] { return controller.drawnFrames() > drawn + 2; }));
  const long long steps = controller.physics().steps();
  ASSERT_TRUE(waitUntil([&] { return controller.physics().steps() > steps + 10; })) << "still playing";
  for (const std::string& id : before) EXPECT_TRUE(controller.physics().contains(id)) << id;

  window.window->setCentralWidget(elsewhere.takeCentralWidget());
  window.close();
}

}  // namespace
}  // namespace molvar::shell
