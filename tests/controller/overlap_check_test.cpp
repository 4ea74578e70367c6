#include "controller/overlap_check.h"

#include <gtest/gtest.h>

#include "controller/edit_rules.h"
#include "controller/tool_fixtures.h"
#include "scene/builders/scenarios.h"

namespace molvar {
namespace {

using testing::floorBlock;

class OverlapCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    world.add(floorBlock(0, 0, "a"));
    world.add(floorBlock(3, 0, "b"));
    world.add(floorBlock(-3, 0, "c"));
  }
  Piece live(const std::string& id) { return *world.read(id); }
  PhysicsWorld world;
};

TEST_F(OverlapCheck, BlocksPiecesOffTheStageOrInTheWorld) {
  EXPECT_FALSE(blockedInWorld(world, floorBlock(0, 5, "new")));
  EXPECT_TRUE(blockedInWorld(world, floorBlock(0.5, 0, "new")));
  EXPECT_FALSE(blockedInWorld(world, floorBlock(0.5, 0, "new"), {"a"}));
  // Far beyond the stage the world would have tested (and placed) it at the stage's edge instead.
  EXPECT_TRUE(blockedInWorld(world, floorBlock(400, 0, "new")));
  EXPECT_TRUE(blockedInWorld(world, testing::blockAt({0, -5, 10}, "new")));
}

TEST_F(OverlapCheck, PiecesEditedTogetherMayMeetEachOtherButNotTheRest) {
  // Aligning b and c on x with a puts all three in one place: each is clear of the world without the
  // edited bodies, and the edited pieces are not judged against each other.
  const auto aligned = alignedPieces({live("a"), live("b"), live("c")}, 0);
  EXPECT_FALSE(editBlocked(world, aligned));
  // Moving them apart together is fine.
  auto moved = std::vector<Piece>{live("b"), live("c")};
  for (Piece& piece : moved) piece.position.z += 4;
  EXPECT_FALSE(editBlocked(world, moved));
  EXPECT_TRUE(piecesIntersect(world, aligned[0], aligned[1]));
}

TEST_F(OverlapCheck, AnEditStillMeetsTheRestOfTheWorld) {
  Piece b = live("b");
  b.position.x = 0.4;  // into a, which the edit leaves alone
  EXPECT_TRUE(editBlocked(world, std::vector<Piece>{b}));
  EXPECT_TRUE(editBlocked(world, std::vector<Piece>{b, live("c")}));
}

TEST(OverlapCheckPairs, PartsThatAlreadyInterlockMayMoveTogether) {
  PhysicsWorld world;
  world.add(floorBlock(0, 0, "a"));
  Piece b = floorBlock(1, 0, "b");
  b.position.y += 0.6;
  world.add(b);
  Piece c = floorBlock(1.2, 0, "c");
  c.position.y += 0.6;  // put where b is, overlapping it, as an imported scene might have it
  world.add(c);
  std::vector<Piece> pair{*world.read("b"), *world.read("c")};
  for (Piece& piece : pair) piece.position.z += 3;
  EXPECT_FALSE(editBlocked(world, pair));
}

TEST(OverlapCheckPairs, EveryStructureMovesAsAWholeWithoutBlockingItself) {
  for (const Structure structure : structureCatalogue()) {
    SCOPED_TRACE(std::string(keyOf(structure)));
    PhysicsWorld world;
    const StructureParts parts = makeStructure(structure);
    for (const Piece& piece : parts.pieces) world.add(piece);
    std::vector<Piece> lifted = world.snapshot();
    for (Piece& piece : lifted) piece.position.y += 0.5;
    EXPECT_FALSE(editBlocked(world, lifted));
  }
}

}  // namespace
}  // namespace molvar
