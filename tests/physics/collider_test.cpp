#include "physics/collider.h"

#include <cmath>
#include <numbers>

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include "physics_fixtures.h"

namespace molvar {
namespace {

Piece pieceOf(Shape shape, Vec3 size) { return testing::sizedPiece(shape, size); }

TEST(ColliderFor, RoundShapesGetTheirOwnKindAndOthersAHullOrABox) {
  struct Case {
    const char* name;
    Shape shape;
    Vec3 size;
    std::size_t kind;  // index into ColliderShape
  };
  constexpr std::size_t box = 0, ball = 1, cylinder = 2, hull = 3;
  const Case cases[] = {
      {"round sphere", Shape::sphere, {0.9, 0.9, 0.9}, ball},
      {"stretched sphere", Shape::sphere, {1, 0.9, 0.9}, hull},
      {"round cylinder", Shape::cylinder, {0.76, 1.04, 0.76}, cylinder},
      {"oval cylinder", Shape::cylinder, {0.9, 1.04, 0.76}, hull},
      {"ramp", Shape::ramp, {1.8, 0.65, 1.2}, hull},
      {"rock", Shape::rock, {1, 0.75, 0.95}, hull},
      {"module", Shape::module, {0.92, 0.78, 0.92}, hull},
      {"block", Shape::block, {1.45, 0.55, 0.83}, box},
      {"glass pane", Shape::glass, {1.35, 1.55, 0.095}, box},
      {"metal block", Shape::metal, {1, 0.45, 0.65}, box},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(colliderFor(pieceOf(c.shape, c.size)).index(), c.kind);
  }
}

TEST(ColliderFor, SizesFollowThePieceAndTheScale) {
  const auto ball = std::get<BallCollider>(colliderFor(pieceOf(Shape::sphere, {0.9, 0.9, 0.9})));
  EXPECT_DOUBLE_EQ(ball.radius, 0.45);
  const auto cylinder = std::get<CylinderCollider>(colliderFor(pieceOf(Shape::cylinder, {0.76, 1.04, 0.76})));
  EXPECT_DOUBLE_EQ(cylinder.halfHeight, 0.52);
  EXPECT_DOUBLE_EQ(cylinder.radius, 0.38);
  const auto box = std::get<BoxCollider>(colliderFor(pieceOf(Shape::cube, {0.9, 0.9, 0.9}), 0.5));
  EXPECT_DOUBLE_EQ(box.halfExtents.x, 0.225);
}

TEST(ColliderFor, AShardTakesTheHullOfItsCornersUnscaledOrABoxWhenFlat) {
  Shard shard;
  shard.vertices = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
  const auto hull = std::get<HullCollider>(colliderFor(pieceOf(Shape::block, {2, 2, 2}), 0.5, &shard));
  EXPECT_NEAR(hull.volume, 1.0 / 6.0, 1e-6);

  shard.vertices = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};  // all in one plane
  const auto box = std::get<BoxCollider>(colliderFor(pieceOf(Shape::block, {2, 2, 2}), 1, &shard));
  EXPECT_DOUBLE_EQ(box.halfExtents.y, 1);
}

TEST(ConvexHull, RefusesPointSetsWithoutVolume) {
  struct Case {
    const char* name;
    std::vector<Vec3> points;
  };
  const Case cases[] = {
      {"three points", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}},
      {"one plane", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0.5, 0.5, 0}}},
      {"one line", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}},
      {"not finite", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, NAN}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(convexHull(c.points));
  }
}

TEST(ColliderVolume, MatchesTheSolidsVolume) {
  EXPECT_NEAR(colliderVolume(BoxCollider{{0.5, 1, 1.5}}), 6, 1e-12);
  EXPECT_NEAR(colliderVolume(BallCollider{0.45}), 4.0 / 3.0 * std::numbers::pi * 0.45 * 0.45 * 0.45, 1e-12);
  EXPECT_NEAR(colliderVolume(CylinderCollider{0.52, 0.38}), std::numbers::pi * 0.38 * 0.38 * 1.04, 1e-12);
  const auto cube =
      convexHull({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}});
  ASSERT_TRUE(cube);
  EXPECT_NEAR(colliderVolume(*cube), 1, 1e-6);
}

// The Bullet shape, margin included, must reach exactly the collider's surface: a hull whose margin lay
// outside its corners would float pieces above the ground.
TEST(MakeCollisionShape, SurfaceMatchesTheColliderWithItsMargin) {
  struct Case {
    const char* name;
    ColliderShape collider;
    double halfHeight;
  };
  const Case cases[] = {
      {"box", BoxCollider{{0.725, 0.275, 0.415}}, 0.275},
      {"thin box", BoxCollider{{0.5, 0.02, 0.5}}, 0.02},
      {"ball", BallCollider{0.45}, 0.45},
      {"cylinder", CylinderCollider{0.52, 0.38}, 0.52},
      {"hull", *convexHull({{-1, -0.3, -1}, {1, -0.3, -1}, {-1, -0.3, 1}, {1, -0.3, 1}, {0, 0.3, 0}}), 0.3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto shape = makeCollisionShape(c.collider);
    const auto* convex = static_cast<const btConvexShape*>(shape.get());
    const btVector3 lowest = convex->localGetSupportingVertex(btVector3(0, -1, 0));
    EXPECT_NEAR(lowest.y(), -c.halfHeight, 2e-3);
  }
}

}  // namespace
}  // namespace molvar
