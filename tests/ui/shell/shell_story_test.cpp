// One user's story through the real window: an empty per-user folder, the domino scenario from the
// library strip, play, the impact tool on a piece, undo, Ctrl+S, close; then a second start.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QWheelEvent>
#include <glm/glm.hpp>

#include "support/shell_fixture.h"
#include "ui/shell/stage_view.h"
#include "ui/text/text_catalogue.h"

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
        if (c.pick(x, y)) found = QPoint(x, y);
      }
    }
  });
  return found;
}

// The wheel over the drawing surface brings the orbit camera closer to what it looks at.
TEST(ShellStory, TheWheelZoomsTheCameraIn) {
  AppShellOptions options;
  options.storeFolder = testing::freshFolder("wheel");
  testing::ShellWindow w = openShell(options);
  AppShell& shell = *w.shell;
  ASSERT_TRUE(waitForStart(shell));
  const auto distance = [&] {
    const SceneCamera camera = shell.controller()->render().camera().read();
    return glm::distance(camera.position, camera.target);
  };
  const double before = distance();
  const QPointF centre(shell.stage().width() / 2.0, shell.stage().height() / 2.0);
  for (int notch = 0; notch < 3; ++notch) {
    QWheelEvent wheel(centre, shell.stage().mapToGlobal(centre), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&shell.stage(), &wheel);
  }
  ASSERT_TRUE(waitUntil([&] { return distance() < before - 0.5; }));
  w.close();
}

TEST(ShellStory, ADominoSceneStruckUndoneSavedAndBackAfterARestart) {
  const std::filesystem::path folder = testing::freshFolder("story");
  AppShellOptions options;
  options.storeFolder = folder;
  testing::ShellWindow first = openShell(options);
  AppShell& shell = *first.shell;
  ASSERT_TRUE(waitForStart(shell));

  auto* domino = shell.findChild<QAbstractButton*>(QStringLiteral("tile_domino"));
  ASSERT_NE(domino, nullptr);
  const std::string dominoName(lookupText("domino", shell.prefs().language));
  EXPECT_EQ(domino->accessibleName().toStdString(), dominoName);
  QTest::mouseClick(domino, Qt::LeftButton);
  ASSERT_EQ(shell.currentStatus()->name, dominoName);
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
  const std::size_t undoPoints = shell.controller()->history().undoable().size();
  QTest::mouseClick(&shell.stage(), Qt::LeftButton, Qt::NoModifier, *target);
  ASSERT_EQ(shell.controller()->history().undoable().size(), undoPoints + 1);  // the strike's undo point
  EXPECT_TRUE(shell.currentStatus()->playing);

  QTest::keyClick(&shell.stage(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(shell.controller()->history().undoable().size(), undoPoints);
  EXPECT_EQ(shell.currentStatus()->objects, pieces);

  QTest::keyClick(&shell.stage(), Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(shell.toasts().shown(), std::optional<std::string>("saved"));
  ASSERT_EQ(shell.saves().size(), 1u);
  first.close();  // the closing handler stores the draft

  testing::ShellWindow second = openShell(options);
  ASSERT_TRUE(waitForStart(*second.shell));
  EXPECT_EQ(second.shell->currentStatus()->name, dominoName);
  EXPECT_EQ(second.shell->currentStatus()->objects, pieces);
  EXPECT_FALSE(second.shell->activeScenario());
  ASSERT_EQ(second.shell->saves().size(), 1u);
  EXPECT_EQ(second.shell->saves()[0].name, dominoName);
  second.close();
}

// The keys start on the viewport: Space plays at once, and still plays after the pointer pressed buttons.
TEST(ShellStory, SpacePlaysFromTheStartAndAfterButtonsWereClicked) {
  AppShellOptions options;
  options.storeFolder = testing::freshFolder("firstfocus");
  testing::ShellWindow w = openShell(options);
  AppShell& shell = *w.shell;
  ASSERT_TRUE(waitForStart(shell));
  EXPECT_EQ(w.window->focusWidget(), &shell.stage());
  const auto space = [&] {
    QWidget* focus = w.window->focusWidget();
    QTest::keyClick(focus ? focus : w.window.get(), Qt::Key_Space);
  };
  space();
  EXPECT_TRUE(shell.currentStatus()->playing);
  for (const char* name : {"tool_impact", "muteButton", "undoButton"}) {
    SCOPED_TRACE(name);
    auto* button = shell.findChild<QAbstractButton*>(QString::fromLatin1(name));
    ASSERT_NE(button, nullptr);
    const bool playing = shell.currentStatus()->playing;
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_NE(w.window->focusWidget(), button);
    space();
    EXPECT_NE(shell.currentStatus()->playing, playing);
  }
  w.close();
}

// A user builds on the first scene, opens a scenario from the library strip by mistake, and gets the built
// scene back from the toast; redo and undo then go between the two by the keys and the header's buttons.
TEST(ShellStory, AScenarioOpenedOverABuiltSceneComesBackWithTheToastsUndo) {
  AppShellOptions options;
  options.storeFolder = testing::freshFolder("replaced");
  testing::ShellWindow w = openShell(options);
  AppShell& shell = *w.shell;
  ASSERT_TRUE(waitForStart(shell));
  shell.withController([](SandboxController& c) {
    c.addStructure(Structure::tower);
    c.setName("Built");
  });
  const int built = shell.currentStatus()->objects;
  auto* redo = shell.findChild<QAbstractButton*>(QStringLiteral("redoButton"));
  ASSERT_NE(redo, nullptr);
  EXPECT_FALSE(redo->isEnabled());

  const std::string dominoName(lookupText("domino", shell.prefs().language));
  QTest::mouseClick(shell.findChild<QAbstractButton*>(QStringLiteral("tile_domino")), Qt::LeftButton);
  ASSERT_EQ(shell.currentStatus()->name, dominoName);
  EXPECT_EQ(shell.toasts().shown(), std::optional<std::string>("sceneReplaced"));
  auto* undo = shell.findChild<QAbstractButton*>(QStringLiteral("toastUndo"));
  ASSERT_NE(undo, nullptr);
  ASSERT_TRUE(undo->isVisible());
  EXPECT_EQ(undo->text().toStdString(), std::string(lookupText("undo", shell.prefs().language)));
  QTest::mouseClick(undo, Qt::LeftButton);
  EXPECT_EQ(shell.currentStatus()->name, "Built");
  EXPECT_EQ(shell.currentStatus()->objects, built);
  EXPECT_FALSE(shell.toasts().shown());
  EXPECT_FALSE(undo->isVisible());
  EXPECT_TRUE(redo->isEnabled());

  struct Case {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    std::string scene;
  };
  const Case cases[] = {
      {"Ctrl+Shift+Z redoes", Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, dominoName},
      {"Ctrl+Z undoes", Qt::Key_Z, Qt::ControlModifier, "Built"},
      {"Ctrl+Y redoes", Qt::Key_Y, Qt::ControlModifier, dominoName},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Where the keys go: the window's focus widget, whatever button was clicked last.
    QWidget* focus = w.window->focusWidget();
    QTest::keyClick(focus ? focus : w.window.get(), c.key, c.modifiers);
    EXPECT_EQ(shell.currentStatus()->name, c.scene);
  }
  EXPECT_FALSE(redo->isEnabled());
  QTest::mouseClick(shell.findChild<QAbstractButton*>(QStringLiteral("undoButton")), Qt::LeftButton);
  EXPECT_EQ(shell.currentStatus()->name, "Built");
  QTest::mouseClick(redo, Qt::LeftButton);
  EXPECT_EQ(shell.currentStatus()->name, dominoName);
  w.close();
}

}  // namespace
}  // namespace molvar::shell
