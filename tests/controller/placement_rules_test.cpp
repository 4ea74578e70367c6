/*
 * Pins the arithmetic that turns a pointer ray into a place for a piece, without a world or a
 * controller. placementAnchor() yields a surface point with a unit normal, restingPosition() sets
 * a piece of a given size on or beside that anchor, and onStage() judges a centre. Each function
 * is fed by hand here, so a failure stays with one step of the chain. The last test fixes the step
 * sizes used for duplicates, drops and structures.
 */
#include "controller/placement_rules.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace molvar {
namespace {

const Vec3 kBlock{1.45, 0.55, 0.83};

// Starts at height 10 and points straight down, so it meets the ground at exactly (x, 0, z).
Ray downwardAt(double x, double z) { return {{x, 10, z}, {0, -1, 0}}; }

TEST(PlacementAnchor, TakesThePickedSurfaceOverTheGround) {
  HitResult hit;
  hit.point = {1, 0.55, 2};
  hit.normal = {0, 2, 0};  // not unit: the anchor's normal is
  // The ray would reach the ground at y = 0 as well; the picked point at 0.55 has to win.
  const auto anchor = placementAnchor(downwardAt(1, 2), hit);
  ASSERT_TRUE(anchor);
  EXPECT_EQ(anchor->point, hit.point);
  EXPECT_EQ(anchor->normal, Vec3(0, 1, 0));
}

TEST(PlacementAnchor, FallsBackToTheGroundAndToNothingAboveTheHorizon) {
  const auto ground = placementAnchor(downwardAt(3, -4), std::nullopt);
  ASSERT_TRUE(ground);
  EXPECT_NEAR(ground->point.x, 3, 1e-12);
  EXPECT_NEAR(ground->point.y, 0, 1e-12);
  EXPECT_EQ(ground->normal, Vec3(0, 1, 0));

  // The ray starts above the ground and climbs, so it never meets it and there is no anchor.
  const Ray sky{{0, 2, 0}, glm::normalize(Vec3(1, 0.3, 0))};
  EXPECT_FALSE(placementAnchor(sky, std::nullopt));
}

TEST(RestingPosition, SnapsXAndZHalvesUpAndNeverY) {
  struct Case {
    double x;
    double snapped;
  };
  // The grid is 0.25, and halves go towards +x: 0.125 is half a cell and becomes 0.25, while
  // -0.125 becomes 0. Rounding halves away from zero would give -0.25 there. -0.13 is just past
  // the half and does go down to -0.25.
  for (const Case c : {Case{0.37, 0.25}, {0.125, 0.25}, {-0.125, 0}, {-0.13, -0.25}, {2.0, 2.0}}) {
    SCOPED_TRACE(c.x);
    const Vec3 p = restingPosition({{c.x, 0.3, c.x}, {0, 1, 0}}, kBlock, true);
    EXPECT_DOUBLE_EQ(p.x, c.snapped);
    EXPECT_DOUBLE_EQ(p.z, c.snapped);
    // 0.3 is not on the grid and stays as it is: 0.3 + 0.275 plus the lift.
    EXPECT_DOUBLE_EQ(p.y, 0.3 + kBlock.y / 2 + kTopLift);
  }
  const Vec3 free = restingPosition({{0.37, 0, -0.13}, {0, 1, 0}}, kBlock, false);
  EXPECT_DOUBLE_EQ(free.x, 0.37);
  EXPECT_DOUBLE_EQ(free.z, -0.13);
}

TEST(RestingPosition, StandsOffAWallByItsHalfExtentAlongTheNormal) {
  // A face leaning 60 degrees is a wall: its normal's y, 0.5, is at most 0.58.
  const Vec3 n(std::sqrt(0.75), 0.5, 0);
  const Vec3 p = restingPosition({{2, 1, 0}, n}, kBlock, false);
  // The half size projected on the normal: 0.866 × 0.725 + 0.5 × 0.275 is about 0.765. The centre
  // stands that far off the face, plus the clearance. The z term is missing because the normal has
  // no z.
  const double along = n.x * kBlock.x / 2 + n.y * kBlock.y / 2 + kWallClearance;
  EXPECT_NEAR(p.x, 2 + n.x * along, 1e-12);
  EXPECT_NEAR(p.y, 1 + n.y * along, 1e-12);

  const Vec3 side = restingPosition({{2, 0.1, 0}, {-1, 0, 0}}, kBlock, false);
  EXPECT_NEAR(side.x, 2 - kBlock.x / 2 - kWallClearance, 1e-12);
  // A wall anchor low on a face would sink the candidate into the floor: it is lifted clear.
  EXPECT_DOUBLE_EQ(side.y, kBlock.y / 2 + kFloorClearance);
}

TEST(OnStage, KeepsCentresWithinTheDocumentsRangeAndAboveGround) {
  struct Case {
    Vec3 position;
    bool on;
  };
  // Every ordered comparison with NaN is false, so the check must ask whether a value is inside
  // the range; asking whether it is outside would let NaN through.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const Case& c : {Case{{0, 0.3, 0}, true},
                        {{220, 1, -220}, true},
                        {{220.01, 1, 0}, false},
                        {{0, 1, -400}, false},
                        {{0, 221, 0}, false},
                        {{0, -0.01, 0}, false},
                        {{nan, 1, 0}, false}}) {
    SCOPED_TRACE(testing::PrintToString(c.position.x) + " " + testing::PrintToString(c.position.y) + " " +
                 testing::PrintToString(c.position.z));
    EXPECT_EQ(onStage(c.position), c.on);
  }
}

TEST(PlacementOffsets, DuplicateAndDropFollowTheirSteps) {
  EXPECT_EQ(duplicateOffset(1), Vec3(1.12, 0.012, 0.31));
  EXPECT_NEAR(duplicateOffset(7).x, 7.84, 1e-12);
  EXPECT_NEAR(duplicateOffset(7).z, 2.17, 1e-12);
  EXPECT_DOUBLE_EQ(dropLift(0), 2);
  // The lift is 2 plus twice the argument: 2 + 2 × 0.74 = 3.48.
  EXPECT_DOUBLE_EQ(dropLift(0.74), 3.48);
  // The order of the offsets matters as much as their size, since the first free one is taken.
  EXPECT_EQ(kStructureOffsets[1], Vec3(5.8, 0, 0));
  EXPECT_EQ(kStructureOffsets[4], Vec3(0, 0, -5.8));
}

}  // namespace
}  // namespace molvar
