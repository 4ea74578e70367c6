/*
 * Checks where a single candidate, a whole structure or a set of copies may go in a PhysicsWorld
 * filled by hand. candidateBlocked() judges one piece where it stands, while fitStructure() and
 * fitCopies() step through places in a fixed order and return either the parts at the first free
 * one or an alert. The tests add the returned parts to the world themselves, which forces the next
 * fit to step further. Expected positions are therefore measured from the unshifted original.
 */
#include "controller/placement_fit.h"

#include <gtest/gtest.h>

#include "controller/placement_rules.h"
#include "controller/tool_fixtures.h"

namespace molvar {
namespace {

using testing::fillWorld;
using testing::floorBlock;

TEST(CandidateBlocked, ByOverlapByTheStageAndByAFullWorld) {
  PhysicsWorld world;
  world.add(floorBlock(0, 0, "a"));
  EXPECT_FALSE(candidateBlocked(world, floorBlock(0, 4, "ghost")));
  EXPECT_TRUE(candidateBlocked(world, floorBlock(0.3, 0, "ghost")));
  // Nothing stands there, but z = 230 lies beyond the stage's 220.
  EXPECT_TRUE(candidateBlocked(world, floorBlock(0, 230, "ghost")));
  fillWorld(world, pieceLimit);
  // The same place was free above, so only the number of pieces can refuse it now.
  EXPECT_TRUE(candidateBlocked(world, floorBlock(0, 4, "ghost")));
}

TEST(FitStructure, TakesTheFirstFreeOffsetInOrder) {
  PhysicsWorld world;
  const StructureFit centre = fitStructure(world, Structure::tower);
  ASSERT_TRUE(centre.alert.empty());
  const StructureParts at = makeStructure(Structure::tower);
  EXPECT_NEAR(centre.parts.pieces[0].position.x, at.pieces[0].position.x, 1e-12);
  EXPECT_EQ(centre.parts.bonds.size(), at.bonds.size());

  // With the centre taken, the search moves on to +x, and once that is taken too, to -x.
  for (const Piece& piece : centre.parts.pieces) world.add(piece);
  const StructureFit plusX = fitStructure(world, Structure::tower);
  ASSERT_TRUE(plusX.alert.empty());
  EXPECT_NEAR(plusX.parts.pieces[0].position.x, at.pieces[0].position.x + kStructureStep, 1e-12);
  for (const Piece& piece : plusX.parts.pieces) world.add(piece);
  const StructureFit minusX = fitStructure(world, Structure::tower);
  EXPECT_NEAR(minusX.parts.pieces[0].position.x, at.pieces[0].position.x - kStructureStep, 1e-12);
}

TEST(FitStructure, ReportsOverlapWhenEveryOffsetIsBlocked) {
  PhysicsWorld world;
  // One tower at every offset the search knows leaves it no free place.
  for (const Vec3& offset : kStructureOffsets) {
    for (const Piece& piece : makeStructure(Structure::tower, offset).pieces) world.add(piece);
  }
  const StructureFit fit = fitStructure(world, Structure::tower);
  EXPECT_EQ(fit.alert, kOverlapAlert);
  EXPECT_TRUE(fit.parts.pieces.empty());
}

TEST(FitStructure, ReportsTheLimitForPiecesAndForBonds) {
  PhysicsWorld full;
  // Three free slots are fewer than the tower has pieces, so the limit is reported whatever room
  // there is on the floor.
  fillWorld(full, pieceLimit - 3);
  EXPECT_EQ(fitStructure(full, Structure::tower).alert, kLimitAlert);

  // A saved scene may hold no more bonds than the validator reads back.
  PhysicsWorld bonded;
  // Integer division makes two rows of 90 small cubes. They are 0.2 wide and 0.3 apart, so they do
  // not touch, and they start at -100, far from where the tower would stand.
  for (int i = 0; i < 180; ++i) {
    PieceOverrides overrides;
    overrides.id = std::to_string(1000 + i);
    overrides.size = Vec3(0.2);
    bonded.add(makePiece(Shape::cube, {-100 + 0.3 * (i % 90), 0.11, -100 + 0.3 * (i / 90)}, overrides));
  }
  std::size_t made = 0;
  const std::vector<std::string> ids = bonded.pieceIds();
  for (const std::string& a : ids) {
    for (const std::string& b : ids) {
      // The comparison a < b takes each pair once and never a piece with itself; 180 pieces give
      // 16110 pairs to draw from. Only accepted bonds are counted, and the count stops one short
      // of the limit.
      if (made < bondLimit - 1 && a < b && bonded.connect({a, b, 9})) ++made;
    }
  }
  ASSERT_EQ(bonded.bonds().size(), bondLimit - 1);
  EXPECT_EQ(fitStructure(bonded, Structure::tower).alert, kLimitAlert);
}

TEST(FitCopies, PutsCopiesBesideAndStepsOnWhenBlocked) {
  PhysicsWorld world;
  PieceOverrides overrides;
  overrides.id = "a";
  overrides.size = Vec3(0.8);
  world.add(makePiece(Shape::cube, {0, 0.41, 0}, overrides));
  const Piece original = *world.read("a");
  const CopyFit first = fitCopies(world, std::span(&original, 1));
  ASSERT_EQ(first.copies.size(), 1U);
  // One step is 1.12 in x and 0.31 in z, which leaves 0.32 between cubes 0.8 wide.
  EXPECT_NEAR(first.copies[0].position.x, original.position.x + 1.12, 1e-12);
  EXPECT_NEAR(first.copies[0].position.z, original.position.z + 0.31, 1e-12);

  world.add(first.copies[0]);
  // A default block is longer than one step: its first copy would overlap the block itself.
  world.add(floorBlock(-8, 0, "long"));
  const Piece block = *world.read("long");
  EXPECT_NEAR(fitCopies(world, std::span(&block, 1)).copies.at(0).position.x, block.position.x + 2.24, 1e-12);

  // The first copy now stands at step one, so the same request lands at step two: 2 × 1.12 = 2.24.
  const CopyFit second = fitCopies(world, std::span(&original, 1));
  ASSERT_EQ(second.copies.size(), 1U);
  EXPECT_NEAR(second.copies[0].position.x, original.position.x + 2.24, 1e-12);
}

TEST(FitCopies, RefusesPastTheLimitOrOffTheStage) {
  PhysicsWorld world;
  world.add(floorBlock(219.5, 0, "edge"));
  const Piece edge = *world.read("edge");
  // The first step already leads to 219.5 + 1.12 = 220.62, past the stage's 220, and later steps
  // go further out. This is reported as an overlap although no piece is in the way.
  EXPECT_EQ(fitCopies(world, std::span(&edge, 1)).alert, kOverlapAlert);
  fillWorld(world, pieceLimit);
  // The copy would still leave the stage, yet the limit is what gets reported: it takes precedence
  // over the search for a place.
  EXPECT_EQ(fitCopies(world, std::span(&edge, 1)).alert, kLimitAlert);
}

}  // namespace
}  // namespace molvar
