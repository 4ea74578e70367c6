// Undo points and the snapshot.
#include <gtest/gtest.h>

#include "controller/controller_fixtures.h"

namespace molvar::testing {
namespace {

TEST(History, KeepsTheLatest24UndoPoints) {
  ControllerRig rig(testScene());
  for (int i = 0; i < 25; ++i) {
    rig->physics().add(testPiece(Shape::cube, {3.0 + i, 0.6, 5}, "extra" + std::to_string(i)));
    rig->remember();
  }
  ASSERT_EQ(rig->history().size(), 24u);
  // The oldest kept point is the world after the first piece was added.
  EXPECT_EQ(rig->history().front().pieces.size(), 3u + 2u);
}

TEST(History, UndoRestoresPiecesAndBondsButNotGravityAndEmptiesTheReplay) {
  ControllerRig rig(testScene());
  rig->setSelection({"a"});
  rig->remember();
  rig->physics().disconnect(std::vector<std::string>{"a"});
  rig->physics().remove("b");
  rig->setGravity(3);
  rig->setCamera(CameraMode::fixed);
  rig->play(true);
  rig.frames(30);
  ASSERT_FALSE(rig->replay().empty());
  const SceneCamera camera = rig.view().rig.read();
  rig.statuses.clear();
  rig->undo();
  EXPECT_EQ(rig->physics().entries().size(), 3u);
  EXPECT_EQ(rig->physics().bonds(), testScene().bonds);
  EXPECT_FLOAT_EQ(rig->physics().gravity(), 3);
  EXPECT_EQ(rig.view().rig.read(), camera);  // the camera stays where the user put it
  EXPECT_FALSE(rig->physics().playing);
  EXPECT_EQ(rig->physics().steps(), 0);
  EXPECT_TRUE(rig->replay().empty());
  EXPECT_TRUE(rig->selected().empty());
  EXPECT_FALSE(rig.statuses.empty());
  EXPECT_TRUE(rig->history().empty());
}

TEST(History, UndoWithNothingToUndoChangesAndPublishesNothing) {
  ControllerRig rig(testScene());
  rig.statuses.clear();
  rig->undo();
  EXPECT_TRUE(rig.statuses.empty());
  EXPECT_EQ(rig->physics().entries().size(), 3u);
}

TEST(History, ClearingTheDebrisCanBeUndone) {
  ControllerRig rig(testScene());
  ASSERT_TRUE(shatterPiece(*rig));
  const std::size_t shattered = rig->physics().entries().size();
  rig->clearDebris();
  EXPECT_EQ(rig->physics().entries().size(), 3u);
  rig->undo();
  EXPECT_EQ(rig->physics().entries().size(), shattered);
}

TEST(Snapshot, RestoringKeepsTheCurrentIdentityAndBringsBackTheRest) {
  SceneDocument start = testScene();
  ControllerRig rig(start);
  rig->setEnvironment(Environment::outdoor);
  rig->setGravity(5);
  rig->setRate(0.5);
  rig->takeSnapshot();
  ASSERT_TRUE(rig.statuses.back().snapshot);
  // The user saves under a new name and identity, then changes the scene.
  rig->setName("Copy");
  rig->useId("copy-id");
  rig->setEnvironment(Environment::night);
  rig->setGravity(9);
  rig->setRate(2);
  rig->physics().remove("b");
  rig->restoreSnapshot();
  EXPECT_EQ(rig->name(), "Copy");
  EXPECT_EQ(rig->sceneId(), "copy-id");
  EXPECT_EQ(rig->live().id, "copy-id");
  EXPECT_EQ(rig->environment(), Environment::outdoor);
  EXPECT_FLOAT_EQ(rig->physics().gravity(), 5);
  EXPECT_EQ(rig->physics().rate, 0.5);
  EXPECT_EQ(rig->physics().entries().size(), 3u);
  EXPECT_TRUE(rig->checkpoint().has_value());
  EXPECT_TRUE(rig->replay().empty());
  // Restoring is undoable, and the start stays the scene's start.
  ASSERT_EQ(rig->history().size(), 1u);
  rig->undo();
  EXPECT_EQ(rig->physics().entries().size(), 2u);
  rig->reset();
  EXPECT_EQ(rig->environment(), start.environment);
}

TEST(Snapshot, WithoutASnapshotRestoreDoesNothing) {
  ControllerRig rig(testScene());
  rig.statuses.clear();
  rig->restoreSnapshot();
  EXPECT_TRUE(rig.statuses.empty());
}

}  // namespace
}  // namespace molvar::testing
