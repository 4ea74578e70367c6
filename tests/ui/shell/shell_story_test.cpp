// One user's story through the real window: an empty per-user folder, the domino scenario from the
// library strip, play, the impact tool pointed at a piece, undo, Ctrl+S, close; then a second start.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTest>

#include "shell_fixture.h"
#include "ui/shell/stage_view.h"

namespace molvar::shell {
namespace {

using testing::openShell;
using testing::waitForStart;
using testing::waitUntil;

// A point of the drawing surface that shows a piece, found by asking the viewport what lies under it.
std::optional<QPoint> pointOnAPiece(AppShell& shell) {
  std::optional<QPoint> found;
  const QSize size = shell.stage().size();
  shell.withController([&](SandboxController& c) {
    for (int y = size.height() / 4; y < size.height() * 3 / 4 && !found; y += 12) {
      for (int x = size.width() / 4; x < size.width() * 3 / 4 && !found; x += 12) {
        if (c.render().pick(x, y)) found = QPoint(x, y);
      }
    }
  });
  return found;
}

TEST(ShellStory, ADominoSceneFromTheStripPlayedSavedAndBackAfterARestart) {
  const std::filesystem::path folder = testing::freshFolder("story");
  AppShellOptions options;
  options.storeFolder = folder;
  testing::ShellWindow first = openShell(options);
  AppShell& shell = *first.shell;
  ASSERT_TRUE(waitForStart(shell));

  auto* domino = shell.findChild<QAbstractButton*>(QStringLiteral("tile_domino"));
  ASSERT_NE(domino, nullptr);
  EXPECT_EQ(domino->accessibleName(), QStringLiteral("Domino"));
  QTest::mouseClick(domino, Qt::LeftButton);
  ASSERT_EQ(shell.currentStatus()->name, "Domino");
  EXPECT_EQ(shell.activeScenario(), std::optional<std::string>("domino"));
  const int pieces = shell.currentStatus()->objects;

  QTest::mouseClick(shell.findChild<QAbstractButton*>(QStringLiteral("playButton")), Qt::LeftButton);
  EXPECT_TRUE(shell.currentStatus()->playing);
  ASSERT_TRUE(waitUntil([&] { return shell.currentStatus()->steps > 10; }));

  QTest::mouseClick(shell.findChild<QAbstractButton*>(QStringLiteral("tool_impact")), Qt::LeftButton);
  EXPECT_EQ(shell.currentStatus()->tool, Tool::impact);
  // Let frames draw with the current layout, so picking sees the meshes where they are shown.
  const long long drawn = shell.controller()->drawnFrames();
  ASSERT_TRUE(waitUntil([&] { return shell.controller()->drawnFrames() > drawn + 1; }));
  const auto target = pointOnAPiece(shell);
  ASSERT_TRUE(target);
  // The pointer reaches the controller where the user points (its tools act on it from there).
  QTest::mouseMove(&shell.stage(), *target);
  ASSERT_TRUE(waitUntil([&] { return shell.controller()->pointer().has_value(); }));
  EXPECT_DOUBLE_EQ(shell.controller()->pointer()->x, target->x());
  EXPECT_DOUBLE_EQ(shell.controller()->pointer()->y, target->y());
  QTest::mouseClick(&shell.stage(), Qt::LeftButton, Qt::NoModifier, *target);

  QTest::keyClick(&shell.stage(), Qt::Key_Z, Qt::ControlModifier);
  ASSERT_TRUE(waitUntil([&] { return shell.currentStatus()->objects == pieces; }));

  QTest::keyClick(&shell.stage(), Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(shell.toast(), std::optional<std::string>("saved"));
  ASSERT_EQ(shell.saves().size(), 1u);
  first.close();  // the closing handler stores the draft

  testing::ShellWindow second = openShell(options);
  ASSERT_TRUE(waitForStart(*second.shell));
  EXPECT_EQ(second.shell->currentStatus()->name, "Domino");
  EXPECT_EQ(second.shell->currentStatus()->objects, pieces);
  EXPECT_FALSE(second.shell->activeScenario());
  ASSERT_EQ(second.shell->saves().size(), 1u);
  EXPECT_EQ(second.shell->saves()[0].name, "Domino");
  second.close();
}

}  // namespace
}  // namespace molvar::shell
