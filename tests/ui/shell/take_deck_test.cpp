// Takes in the window: "Record take" records the session and saves it where the user chooses; an opened
// take plays on the shell's clock, seeks, and ends in the document the session ended in; "Continue from
// here" hands the world over live; a refused take says why and leaves the scene as it was.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QSignalSpy>
#include <QTest>

#include <fstream>

#include "base/version.h"
#include "scene/builders/scenarios.h"
#include "scene/pieces.h"
#include "scene/scene_json.h"
#include "support/shell_fixture.h"
#include "takes/take_file.h"
#include "takes/take_session.h"
#include "ui/shell/shell_commands.h"
#include "ui/widgets/range_slider.h"

namespace molvar::shell {
namespace {

std::string liveText(AppShell& shell) {
  std::string text;
  shell.withController([&](SandboxController& c) { text = sceneFileText(c.live()); });
  return text;
}

QAbstractButton* buttonNamed(AppShell& shell, const QString& name) {
  for (QAbstractButton* button : shell.findChildren<QAbstractButton*>()) {
    if (button->accessibleName() == name || button->text() == name) return button;
  }
  return nullptr;
}

// Steps and a strike made through the controller, as the tools would make them.
void session(AppShell& shell) {
  shell.withController([](SandboxController& c) {
    c.setRate(2);
    for (int i = 0; i < 20; ++i) c.singleStep();
    const Piece last = c.physics().snapshot().back();
    c.act([&](PhysicsWorld& world) { world.hit(last.id, {0, -1, 0}, 1, last.position); });
    for (int i = 0; i < 40; ++i) c.singleStep();
  });
}

TEST(TakeDeck, ARecordedSessionIsSavedAndPlaysBackIntoTheSameDocument) {
  const std::filesystem::path folder = testing::freshFolder("takes");
  const std::filesystem::path file = folder / "run.molvar-take.json";
  AppShellOptions options;
  options.storeFolder = folder;
  QString suggested;
  options.chooseSaveFile = [&](const QString& name, const QString&) -> std::optional<std::filesystem::path> {
    suggested = name;
    return file;
  };
  testing::ShellWindow w = testing::openShell(options);
  ASSERT_TRUE(testing::waitForStart(*w.shell));
  AppShell& shell = *w.shell;

  // The transport's record button, by its accessible name, checkable and on while it records.
  QAbstractButton* record = buttonNamed(shell, QStringLiteral("Çekimi kaydet"));
  ASSERT_NE(record, nullptr);
  record->click();
  EXPECT_TRUE(record->isCheckable());
  EXPECT_TRUE(record->isChecked());
  session(shell);
  // The camera is the take's own record of it (the window's rig may settle it); the rest is the world's.
  const std::string ended = liveText(shell);
  record->click();
  EXPECT_FALSE(record->isChecked());
  EXPECT_EQ(shell.toasts().shown(), std::optional<std::string>("takeSaved"));
  EXPECT_TRUE(suggested.endsWith(QStringLiteral(".molvar-take.json")));
  ASSERT_TRUE(readTakeFile(file, kVersion).ok());

  // Another scene first, then the take: it starts from its own start and plays on the clock.
  shell.withController([](SandboxController& c) { c.load(makeScene(Scenario::domino, "Other")); });
  shell.openSceneFile(file);
  EXPECT_EQ(shell.toasts().shown(), std::optional<std::string>("takePlaying"));
  EXPECT_TRUE(shell.view().takePlaying);
  w.clock->advance(500);
  const double share = shell.view().takeShare;
  EXPECT_GT(share, 0);
  EXPECT_LT(share, 1);
  // Back to the start and on to the end: the document the session ended in.
  shell.commands().action(Command::togglePlay).trigger();
  EXPECT_TRUE(shell.view().takePaused);
  for (const double to : {0.0, 0.5, 1.0}) {
    SCOPED_TRACE(to);
    // The position slider's choice reaches the deck the same way.
    QMetaObject::invokeMethod(shell.findChild<QObject*>(QStringLiteral("transport")), "takePositionChosen",
                              Q_ARG(double, to));
  }
  EXPECT_DOUBLE_EQ(shell.view().takeShare, 1);
  const auto played = readTakeFile(file, kVersion);
  std::string end;
  shell.withController([&](SandboxController& c) { end = sceneFileText(takeEndDocument(c, *played)); });
  EXPECT_EQ(end, ended);

  // Continue from here: the take lets go and the world plays on live.
  QAbstractButton* carryOn = buttonNamed(shell, QStringLiteral("Buradan sürdür"));
  ASSERT_NE(carryOn, nullptr);
  EXPECT_FALSE(carryOn->isHidden());
  carryOn->click();
  EXPECT_FALSE(shell.view().takePlaying);
  EXPECT_TRUE(shell.currentStatus()->playing);
  w.close();
}

// A take of `session` saved in the folder, recorded on the shell's own controller.
std::filesystem::path savedTake(AppShell& shell, const std::filesystem::path& folder) {
  std::shared_ptr<TakeSession> recording;
  shell.withController([&](SandboxController& c) { recording = *TakeSession::start(c); });
  session(shell);
  const Take take = recording->finish();
  recording.reset();
  const std::filesystem::path file = folder / "run.molvar-take.json";
  EXPECT_TRUE(writeTakeFile(take, file, kVersion).ok());
  return file;
}

// A change the player did not make hands the world over first: it ends as "Continue from here" and then
// the same change would, and the take no longer moves the world.
TEST(TakeDeck, ChangingTheWorldDuringPlaybackHandsItOverFirst) {
  const std::filesystem::path folder = testing::freshFolder("handed-takes");
  AppShellOptions options;
  options.storeFolder = folder;
  testing::ShellWindow w = testing::openShell(options);
  ASSERT_TRUE(testing::waitForStart(*w.shell));
  AppShell& shell = *w.shell;
  const std::filesystem::path file = savedTake(shell, folder);
  const auto first = [](SandboxController& c) { return c.physics().snapshot().front(); };
  struct Case {
    const char* name;
    std::function<void(SandboxController&)> change;
  };
  const Case cases[] = {
      {"a strike",
       [&](SandboxController& c) {
         const Piece piece = first(c);
         c.act([&](PhysicsWorld& world) { world.hit(piece.id, {0, -1, 0}, 1, piece.position); });
       }},
      {"a push",
       [&](SandboxController& c) {
         const Piece piece = first(c);
         c.act([&](PhysicsWorld& world) { world.impulse(piece.id, {1, 0, 0}, 4); });
       }},
      {"a grab",
       [&](SandboxController& c) {
         const Piece piece = first(c);
         c.act([&](PhysicsWorld& world) { world.startGrab(piece.id, piece.position); });
       }},
      {"a placement",
       [](SandboxController& c) {
         PieceOverrides overrides;
         overrides.id = "placed";
         c.act([&](PhysicsWorld& world) { world.add(makePiece(Shape::cube, {5, 0.5, 5}, overrides)); });
       }},
      {"a rename",
       [&](SandboxController& c) {
         PieceEdit edit;
         edit.name = "Yeni ad";
         c.edit(first(c).id, edit);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The world as handing over by hand and then changing it leaves it.
    shell.openSceneFile(file);
    w.clock->advance(300);
    const double share = shell.view().takeShare;
    shell.commands().action(Command::continueTake).trigger();
    shell.withController(c.change);
    const std::string expected = liveText(shell);

    // While the take plays on.
    shell.openSceneFile(file);
    w.clock->advance(300);
    ASSERT_EQ(shell.view().takeShare, share);
    shell.withController(c.change);
    EXPECT_FALSE(shell.view().takePlaying);
    EXPECT_EQ(liveText(shell), expected);
    long long steps = 0;
    shell.withController([&](SandboxController& c) { steps = c.physics().steps(); });
    // The take is let go: the clock moves the world only as the live world moves itself.
    w.clock->advance(300);
    shell.withController([&](SandboxController& c) {
      EXPECT_EQ(c.physics().journal(), nullptr);
      if (!c.physics().settings().playing) {
        EXPECT_EQ(c.physics().steps(), steps);
      }
    });
  }
  w.close();
}

// Dragging the position shows where the drag is and seeks once, where it ends; a key step seeks at once.
TEST(TakeDeck, ADragOfThePositionSeeksOnceWhereItEnds) {
  const std::filesystem::path folder = testing::freshFolder("dragged-takes");
  AppShellOptions options;
  options.storeFolder = folder;
  testing::ShellWindow w = testing::openShell(options);
  ASSERT_TRUE(testing::waitForStart(*w.shell));
  AppShell& shell = *w.shell;
  shell.openSceneFile(savedTake(shell, folder));
  shell.commands().action(Command::togglePlay).trigger();
  ASSERT_TRUE(shell.view().takePaused);
  const double before = shell.view().takeShare;
  auto* position = shell.findChild<widgets::RangeSlider*>(QStringLiteral("takePosition"));
  ASSERT_NE(position, nullptr);
  ASSERT_TRUE(position->isVisible());
  QSignalSpy chosen(shell.findChild<QObject*>(QStringLiteral("transport")),
                    SIGNAL(takePositionChosen(double)));
  const int y = position->height() - 5;
  const auto at = [&](double share) { return QPoint(static_cast<int>(position->width() * share), y); };
  QTest::mousePress(position, Qt::LeftButton, {}, at(0.3));
  QTest::mouseMove(position, at(0.45));
  QTest::mouseMove(position, at(0.6));
  // The window renders on meanwhile; the thumb stays where the pointer is.
  w.clock->advance(400);
  const double dragged = position->value();
  EXPECT_GT(dragged, 0.4);
  EXPECT_EQ(chosen.count(), 0);
  EXPECT_EQ(shell.view().takeShare, before);
  QTest::mouseRelease(position, Qt::LeftButton, {}, at(0.7));
  ASSERT_EQ(chosen.count(), 1);
  EXPECT_NEAR(chosen.last().at(0).toDouble(), position->value(), 0.002);
  EXPECT_NEAR(shell.view().takeShare, position->value(), 0.01);
  position->setFocus();
  QTest::keyClick(position, Qt::Key_Left);
  EXPECT_EQ(chosen.count(), 2);
  EXPECT_NEAR(shell.view().takeShare, position->value(), 0.01);
  w.close();
}

TEST(TakeDeck, ARefusedTakeSaysWhyAndLeavesTheScene) {
  const std::filesystem::path folder = testing::freshFolder("refused-takes");
  AppShellOptions options;
  options.storeFolder = folder;
  testing::ShellWindow w = testing::openShell(options);
  ASSERT_TRUE(testing::waitForStart(*w.shell));
  AppShell& shell = *w.shell;
  std::shared_ptr<TakeSession> recording;
  shell.withController([&](SandboxController& c) { recording = *TakeSession::start(c); });
  Take take = recording->finish();
  recording.reset();
  take.version = "0.0.1";
  std::ofstream(folder / "old.molvar-take.json") << takeFileText(take);
  std::ofstream(folder / "broken.molvar-take.json") << R"({"format":"molvar-take","version":1)";
  std::ofstream(folder / "big.molvar-take.json") << std::string(kMaxTakeFileBytes + 1, ' ');
  shell.withController([](SandboxController& c) { c.load(makeScene(Scenario::glass, "Kept")); });
  const std::string before = liveText(shell);
  struct Case {
    const char* file;
    const char* key;
  };
  const Case cases[] = {{"old.molvar-take.json", "takeOtherVersion"},
                        {"broken.molvar-take.json", "takeRefused"},
                        {"big.molvar-take.json", "takeTooLarge"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    shell.openSceneFile(folder / c.file);
    EXPECT_EQ(shell.toasts().shown(), std::optional<std::string>(c.key));
    EXPECT_FALSE(shell.view().takePlaying);
    EXPECT_EQ(liveText(shell), before);
  }
  w.close();
}

}  // namespace
}  // namespace molvar::shell
