#include "controller/history.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace molvar {
namespace {

// An undo point told apart by its number of pieces; whole when it carries a scene state.
HistoryEntry point(std::size_t pieces, bool whole = false) {
  HistoryEntry entry;
  entry.pieces.resize(pieces);
  if (whole) entry.scene = std::make_shared<SceneState>();
  return entry;
}

// The world "now" for undo and redo: a point of `pieces` pieces, whole when asked, counting the asks.
struct World {
  std::size_t pieces = 99;
  int captures = 0;
  History::Capture capture() {
    return [this](bool whole) {
      ++captures;
      return point(pieces, whole);
    };
  }
};

TEST(HistoryPoints, KeepTheNewestWithinTheDepthOnBothSides) {
  History history(3);
  for (std::size_t i = 1; i <= 5; ++i) history.remember(point(i));
  ASSERT_EQ(history.undoable().size(), 3u);
  EXPECT_EQ(history.undoable().front().pieces.size(), 3u);
  World world;
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(history.undo(world.capture()));
  EXPECT_FALSE(history.undo(world.capture()));
  EXPECT_EQ(world.captures, 3);  // nothing to undo captures nothing
  EXPECT_EQ(history.redoable().size(), 3u);
}

TEST(HistoryPoints, UndoAndRedoHandTheWorldBackAndForthUntilANewChange) {
  History history;
  history.remember(point(1));
  history.remember(point(2));
  World world{3};
  const std::optional<HistoryEntry> undone = history.undo(world.capture());
  ASSERT_TRUE(undone);
  EXPECT_EQ(undone->pieces.size(), 2u);
  ASSERT_EQ(history.redoable().size(), 1u);
  EXPECT_EQ(history.redoable().back().pieces.size(), 3u);
  world.pieces = 2;
  const std::optional<HistoryEntry> redone = history.redo(world.capture());
  ASSERT_TRUE(redone);
  EXPECT_EQ(redone->pieces.size(), 3u);
  EXPECT_EQ(history.undoable().back().pieces.size(), 2u);
  history.undo(world.capture());
  history.remember(point(7));
  EXPECT_TRUE(history.redoable().empty());
}

// Undoing a reset or a load must be redoable as one, with the scene state it replaced.
TEST(HistoryPoints, TheWorldIsCapturedAsWholeAsThePointTakenBack) {
  for (const bool whole : {false, true}) {
    SCOPED_TRACE(whole ? "a whole-scene point" : "an edit");
    History history;
    history.remember(point(1, whole));
    World world;
    ASSERT_TRUE(history.undo(world.capture()));
    EXPECT_EQ(history.redoable().back().scene != nullptr, whole);
  }
}

TEST(HistoryPoints, ANewSceneKeepsOnlyTheSceneItReplaced) {
  History history;
  history.remember(point(1));
  history.remember(point(2));
  World world;
  history.undo(world.capture());
  history.restart(point(5, true));
  ASSERT_EQ(history.undoable().size(), 1u);
  EXPECT_EQ(history.undoable().front().pieces.size(), 5u);
  EXPECT_TRUE(history.redoable().empty());
  history.restart(std::nullopt);
  EXPECT_TRUE(history.undoable().empty());
}

TEST(HistoryPoints, TheSnapshotIsKeptApartFromThePoints) {
  History history;
  EXPECT_FALSE(history.snapshot());
  SceneDocument document;
  document.name = "kept";
  history.setSnapshot(document);
  history.restart(std::nullopt);
  ASSERT_TRUE(history.snapshot());
  EXPECT_EQ(history.snapshot()->name, "kept");
}

}  // namespace
}  // namespace molvar
