// Undo points and the snapshot.
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "controller/controller_fixtures.h"

namespace molvar::testing {
namespace {

TEST(History, KeepsTheLatest24UndoPoints) {
  ControllerRig rig(testScene());
  for (int i = 0; i < 25; ++i) {
    ControllerProbe::world(*rig).add(testPiece(Shape::cube, {3.0 + i, 0.6, 5}, "extra" + std::to_string(i)));
    rig->remember();
  }
  ASSERT_EQ(rig->history().undoable().size(), 24u);
  // The oldest kept point is the world after the first piece was added.
  EXPECT_EQ(rig->history().undoable().front().pieces.size(), 3u + 2u);
}

TEST(History, UndoRestoresPiecesAndBondsButNotGravityAndEmptiesTheReplay) {
  ControllerRig rig(testScene());
  rig->setSelection({"a"});
  rig->remember();
  ControllerProbe::world(*rig).disconnect(std::vector<std::string>{"a"});
  ControllerProbe::world(*rig).remove("b");
  rig->setGravity(3);
  rig->setCamera(CameraMode::fixed);
  rig->play(true);
  rig.frames(30);
  ASSERT_FALSE(rig->replay().empty());
  const SceneCamera camera = rig.view().rig.read();
  rig.statuses.clear();
  rig->undo();
  EXPECT_EQ(rig->physics().pieceCount(), 3u);
  EXPECT_EQ(rig->physics().bonds(), testScene().bonds);
  EXPECT_FLOAT_EQ(rig->physics().gravity(), 3);
  EXPECT_EQ(rig.view().rig.read(), camera);  // the camera stays where the user put it
  EXPECT_FALSE(rig->physics().settings().playing);
  EXPECT_EQ(rig->physics().steps(), 0);
  EXPECT_TRUE(rig->replay().empty());
  EXPECT_TRUE(rig->selected().empty());
  EXPECT_FALSE(rig.statuses.empty());
  EXPECT_TRUE(rig->history().undoable().empty());
}

TEST(History, UndoWithNothingToUndoChangesAndPublishesNothing) {
  ControllerRig rig(testScene());
  rig.statuses.clear();
  rig->undo();
  EXPECT_TRUE(rig.statuses.empty());
  EXPECT_EQ(rig->physics().pieceCount(), 3u);
}

TEST(History, ClearingTheDebrisCanBeUndone) {
  ControllerRig rig(testScene());
  ASSERT_TRUE(shatterPiece(*rig));
  const std::size_t shattered = rig->physics().pieceCount();
  rig->clearDebris();
  EXPECT_EQ(rig->physics().pieceCount(), 3u);
  rig->undo();
  EXPECT_EQ(rig->physics().pieceCount(), shattered);
}

// An undo of an action that replaced the whole scene brings back the whole scene it replaced, not the old
// pieces in the new gravity, rate and stage.
TEST(History, UndoOfAResetOrARestoredSnapshotBringsBackTheWholeSceneState) {
  struct Case {
    const char* name;
    std::function<void(SandboxController&)> action;
  };
  const std::vector<Case> cases = {
      {"reset", [](SandboxController& c) { c.reset(); }},
      {"restoreSnapshot", [](SandboxController& c) { c.restoreSnapshot(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ControllerRig rig(testScene());
    rig->takeSnapshot();
    rig->setGravity(3);
    rig->setRate(2);
    rig->setEnvironment(Environment::night);
    ControllerProbe::world(*rig).remove("b");
    c.action(*rig);
    ASSERT_EQ(rig->physics().pieceCount(), 3u);
    ASSERT_NE(rig->environment(), Environment::night);
    rig->undo();
    EXPECT_EQ(rig->physics().pieceCount(), 2u);
    EXPECT_FLOAT_EQ(rig->physics().gravity(), 3);
    EXPECT_EQ(rig->physics().settings().rate, 2);
    EXPECT_EQ(rig->environment(), Environment::night);
    EXPECT_EQ(rig.view().environment, Environment::night);
    EXPECT_TRUE(rig->history().snapshot().has_value());
    EXPECT_EQ(rig.statuses.back().redoable, 1);
  }
}

TEST(History, RedoBringsBackWhatUndoTookBackUntilANewChange) {
  ControllerRig rig(testScene());
  rig->remember();
  ControllerProbe::world(*rig).remove("b");
  rig->remember();
  ControllerProbe::world(*rig).remove("a");
  rig->undo();
  rig->undo();
  ASSERT_EQ(rig->physics().pieceCount(), 3u);
  EXPECT_EQ(rig.statuses.back().undoable, 0);
  EXPECT_EQ(rig.statuses.back().redoable, 2);
  rig->redo();
  EXPECT_EQ(rig->physics().pieceCount(), 2u);
  EXPECT_EQ(rig.statuses.back().undoable, 1);
  EXPECT_EQ(rig.statuses.back().redoable, 1);
  // Undo and redo go back and forth over the same points.
  rig->undo();
  rig->redo();
  rig->redo();
  EXPECT_EQ(rig->physics().pieceCount(), 1u);
  EXPECT_TRUE(rig->history().redoable().empty());
  rig.statuses.clear();
  rig->redo();  // nothing left to redo: nothing changes, nothing is published
  EXPECT_TRUE(rig.statuses.empty());
  EXPECT_EQ(rig->physics().pieceCount(), 1u);
  // A new change after an undo drops what could have been redone.
  rig->undo();
  rig->remember();
  EXPECT_TRUE(rig->history().redoable().empty());
  rig->redo();
  EXPECT_EQ(rig->physics().pieceCount(), 2u);
}

TEST(History, RedoAgainAfterAnUndoneResetResetsAgainWithItsState) {
  ControllerRig rig(testScene());
  rig->setGravity(3);
  ControllerProbe::world(*rig).remove("b");
  rig->reset();
  rig->undo();
  ASSERT_FLOAT_EQ(rig->physics().gravity(), 3);
  rig->redo();
  EXPECT_EQ(rig->physics().pieceCount(), 3u);
  EXPECT_FLOAT_EQ(rig->physics().gravity(), static_cast<float>(testScene().gravity));
  rig->undo();
  EXPECT_EQ(rig->physics().pieceCount(), 2u);
}

TEST(History, RedoKeepsAtMost24Points) {
  ControllerRig rig(testScene());
  for (int i = 0; i < 30; ++i) {
    ControllerProbe::world(*rig).add(testPiece(Shape::cube, {3.0 + i, 0.6, 5}, "extra" + std::to_string(i)));
    rig->remember();
  }
  for (int i = 0; i < 30; ++i) rig->undo();
  EXPECT_EQ(rig->history().redoable().size(), 24u);
  EXPECT_TRUE(rig->history().undoable().empty());
}

// A user who built a scene up and then opens another gets the built one back, whole, with one undo.
TEST(History, ALoadOverAnEditedSceneIsOneUndoAway) {
  SceneDocument built = makeScene(Scenario::intro, "İlk Molvar");
  ControllerRig rig(built);
  rig->addStructure(Structure::tower);
  rig->setName("My tower");
  rig->setEnvironment(Environment::night);
  rig->setGravity(4);
  rig->takeSnapshot();
  const SceneDocument edited = rig->live();
  const std::size_t editedPieces = rig->physics().pieceCount();
  for (int i = 0; i < 30; ++i) rig->remember();
  ASSERT_EQ(rig->history().undoable().size(), kHistoryDepth);

  const SceneDocument other = makeScene(Scenario::domino, "Domino");
  EXPECT_TRUE(rig->load(other));
  EXPECT_EQ(rig->name(), "Domino");
  ASSERT_EQ(rig->history().undoable().size(), 1u);  // the replaced scene, and nothing of its own history
  EXPECT_EQ(rig.statuses.back().undoable, 1);

  rig->undo();
  EXPECT_EQ(rig->physics().pieceCount(), editedPieces);
  // Poses and the camera come back through the bodies and the rig, to rounding.
  const SceneDocument back = rig->live();
  ASSERT_EQ(back.pieces.size(), edited.pieces.size());
  for (std::size_t i = 0; i < back.pieces.size(); ++i) {
    EXPECT_EQ(back.pieces[i].id, edited.pieces[i].id);
    EXPECT_EQ(back.pieces[i].size, edited.pieces[i].size);
    EXPECT_NEAR(glm::distance(back.pieces[i].position, edited.pieces[i].position), 0, 1e-6);
  }
  EXPECT_EQ(back.bonds, edited.bonds);
  EXPECT_NEAR(glm::distance(back.camera.position, edited.camera.position), 0, 1e-6);
  EXPECT_EQ(back.light, edited.light);
  EXPECT_EQ(back.name, edited.name);
  EXPECT_EQ(back.id, edited.id);
  EXPECT_EQ(back.environment, edited.environment);
  EXPECT_EQ(back.gravity, edited.gravity);
  EXPECT_EQ(rig->start(), built);
  EXPECT_TRUE(rig->history().snapshot().has_value());
  // The scene is the built one again: a reset goes to its own start.
  rig->redo();
  EXPECT_EQ(rig->name(), "Domino");
  EXPECT_EQ(rig->start(), other);
  rig->undo();
  rig->reset();
  EXPECT_EQ(rig->physics().pieceCount(), built.pieces.size());
}

TEST(History, ALoadSaysWhetherTheSceneItReplacedHadChanged) {
  struct Case {
    const char* name;
    std::function<void(ControllerRig&)> before;
    bool changed;
  };
  const std::vector<Case> cases = {
      {"untouched", [](ControllerRig&) {}, false},
      {"an edit", [](ControllerRig& rig) { rig->remember(); }, true},
      {"the simulation ran", [](ControllerRig& rig) { rig->singleStep(); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ControllerRig rig(testScene());
    c.before(rig);
    EXPECT_EQ(rig->load(makeScene(Scenario::empty, "Empty")), c.changed);
    // Changed or not, the replaced scene is one undo away.
    rig->undo();
    EXPECT_EQ(rig->physics().pieceCount(), 3u);
  }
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
  ControllerProbe::world(*rig).remove("b");
  rig->restoreSnapshot();
  EXPECT_EQ(rig->name(), "Copy");
  EXPECT_EQ(rig->sceneId(), "copy-id");
  EXPECT_EQ(rig->live().id, "copy-id");
  EXPECT_EQ(rig->environment(), Environment::outdoor);
  EXPECT_FLOAT_EQ(rig->physics().gravity(), 5);
  EXPECT_EQ(rig->physics().settings().rate, 0.5);
  EXPECT_EQ(rig->physics().pieceCount(), 3u);
  EXPECT_TRUE(rig->history().snapshot().has_value());
  EXPECT_TRUE(rig->replay().empty());
  // Restoring is undoable, and the start stays the scene's start.
  ASSERT_EQ(rig->history().undoable().size(), 1u);
  rig->undo();
  EXPECT_EQ(rig->physics().pieceCount(), 2u);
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
