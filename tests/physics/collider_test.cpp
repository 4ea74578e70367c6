#include "physics/collider.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "fracture/cell_fracture.h"
#include "physics/impact_rules.h"
#include "physics/physics_probes.h"
#include "physics/world_core.h"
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

// A shard's corners are pulled a little inside its cell; it collides as their hull, unscaled, and weighs
// what the whole cell does.
TEST(ColliderFor, AShardTakesTheHullOfItsCornersUnscaledOrABoxWhenFlat) {
  Shard shard;
  shard.vertices = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
  const auto hull = std::get<HullCollider>(colliderFor(pieceOf(Shape::block, {2, 2, 2}), 0.5, &shard));
  double reach = 0;
  for (const Vec3& p : hull.points) reach = std::max({reach, p.x, p.y, p.z});
  EXPECT_DOUBLE_EQ(reach, 1);
  EXPECT_NEAR(hull.volume, 1.0 / 6.0 / std::pow(kColliderShrink, 3), 1e-6);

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

TEST(ConvexHull, KeepsItsOutwardFacesAndTheCentreOfItsVolume) {
  // A unit cube with an extra point in the middle of its top face, which must not split that face.
  const auto cube = convexHull({{0, 0, 0},
                                {1, 0, 0},
                                {0, 1, 0},
                                {1, 1, 0},
                                {0, 0, 1},
                                {1, 0, 1},
                                {0, 1, 1},
                                {1, 1, 1},
                                {0.5, 1, 0.5}});
  ASSERT_TRUE(cube);
  ASSERT_EQ(cube->faces.size(), 6u);
  for (const HullFace& face : cube->faces) {
    EXPECT_NEAR(glm::length(face.normal), 1, 1e-9);
    const double axisSum = face.normal.x + face.normal.y + face.normal.z;
    EXPECT_NEAR(std::abs(axisSum), 1, 1e-9);              // along an axis
    EXPECT_NEAR(face.offset, axisSum > 0 ? 1 : 0, 1e-9);  // outward: the far face at 1, the near one at 0
  }
  EXPECT_NEAR(cube->centroid.x, 0.5, 1e-9);
  EXPECT_NEAR(cube->centroid.y, 0.5, 1e-9);
  EXPECT_NEAR(cube->centroid.z, 0.5, 1e-9);

  // The centre of a wedge's volume is not the mean of its corners.
  const auto wedge = convexHull({{0, 0, 0}, {3, 0, 0}, {0, 3, 0}, {0, 0, 3}});
  ASSERT_TRUE(wedge);
  EXPECT_EQ(wedge->faces.size(), 4u);
  EXPECT_NEAR(wedge->centroid.x, 0.75, 1e-6);
  EXPECT_NEAR(wedge->volume, 4.5, 1e-6);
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
    const Vec3 down[] = {{0, -1, 0}};
    EXPECT_NEAR(shapeReach(c.collider, down).front(), c.halfHeight, 2e-3);
  }
}

// Bullet's own shrink of a hull by its margin, slow but exact: the reference for the shape that
// makeCollisionShape builds.
constexpr double kReferenceMargin = 0.01;
constexpr double kReferenceClamp = 0.3;

// Directions spread evenly over the sphere.
std::vector<Vec3> spreadDirections(int count) {
  std::vector<Vec3> directions;
  const double turn = std::numbers::pi * (3 - std::sqrt(5.0));
  for (int i = 0; i < count; ++i) {
    const double y = 1 - 2 * (i + 0.5) / count;
    const double r = std::sqrt(1 - y * y);
    directions.emplace_back(r * std::cos(turn * i), y, r * std::sin(turn * i));
  }
  return directions;
}

double reach(const std::vector<Vec3>& points, const Vec3& direction) {
  double farthest = -std::numeric_limits<double>::infinity();
  for (const Vec3& p : points) farthest = std::max(farthest, glm::dot(p, direction));
  return farthest;
}

// A shard's collider must meet the ground where its mesh does: in every direction its surface, margin
// included, reaches as far as Bullet's exact shrink of the same hull would, and never beyond the
// shard's corners.
TEST(MakeCollisionShape, AShardsSurfaceMatchesItsHullShrunkExactly) {
  struct Case {
    const char* name;
    Shape shape;
    Vec3 size;
    Material material;
  };
  const Case cases[] = {
      {"concrete block", Shape::block, {1.45, 0.55, 0.83}, Material::concrete},
      {"glass pane", Shape::glass, {1.35, 1.55, 0.095}, Material::glass},
      {"wooden beam", Shape::beam, {2.4, 0.3, 0.3}, Material::wood},
      {"stone rock", Shape::rock, {1, 0.75, 0.95}, Material::stone},
      {"ceramic sphere", Shape::sphere, {0.9, 0.9, 0.9}, Material::ceramic},
      {"brick ramp", Shape::ramp, {1.8, 0.65, 1.2}, Material::brick},
  };
  constexpr double kAlike = 1e-3;     // metres
  constexpr double kRounding = 1e-5;  // metres
  const std::vector<Vec3> directions = spreadDirections(96);
  for (const Case& c : cases) {
    for (const char* seed : {"first", "second", "third"}) {
      const std::vector<Shard> cut = fractureShards(seed, c.shape, c.size, c.material);
      for (std::size_t j = 0; j < cut.size(); ++j) {
        SCOPED_TRACE(::testing::Message() << c.name << ", cut " << seed << ", shard " << j);
        const auto hull = std::get<HullCollider>(colliderFor(pieceOf(c.shape, c.size), 1, &cut[j]));
        const std::vector<double> reached = shapeReach(hull, directions);
        const std::vector<double> reference =
            exactlyShrunkHullReach(hull.points, kReferenceMargin, kReferenceClamp, directions);
        for (std::size_t d = 0; d < directions.size(); ++d) {
          EXPECT_NEAR(reached[d], reference[d], kAlike);
          EXPECT_LE(reached[d], reach(hull.points, directions[d]) + kRounding);
        }
      }
    }
  }
}

// A collider put together by hand carries no faces; its shape is found from its corners alone. The
// corners where four faces meet split in two as they move in, and where they do single-precision
// rounding leaves a little play.
TEST(MakeCollisionShape, AHullWithoutFacesGetsTheSameShape) {
  constexpr double kRounding = 5e-4;  // metres
  HullCollider bare =
      *convexHull({{-0.4, 0, -0.3}, {0.5, 0, -0.3}, {0, 0, 0.6}, {0.1, 0.7, 0}, {0, -0.2, 0}});
  const std::vector<Vec3> directions = spreadDirections(32);
  const std::vector<double> withFaces = shapeReach(bare, directions);
  bare.faces.clear();
  const std::vector<double> found = shapeReach(bare, directions);
  for (std::size_t d = 0; d < directions.size(); ++d) EXPECT_NEAR(found[d], withFaces[d], kRounding);
}

// The whole chain, margin included: a shard dropped on the ground comes to rest on its collider corners,
// never floating on its margin. A shard that happens to rest on a sharp corner sinks that corner a little
// into the ground, since the margin rounds it off, but no deeper than that rounding.
TEST(MakeCollisionShape, ShardsComeToRestWithTheirCornersOnTheGround) {
  struct Case {
    const char* name;
    Shape shape;
    Material material;
  };
  const Case cases[] = {
      {"concrete block", Shape::block, Material::concrete},
      {"glass", Shape::glass, Material::glass},
  };
  constexpr Vec3 kSourceSize{1.45, 0.55, 0.83};
  constexpr double kDropHeight = 0.6;      // metres, above the shard's centre
  constexpr int kSettleSteps = 600;        // ten seconds
  constexpr double kFloating = 1e-3;       // metres
  constexpr double kRoundedCorner = 0.02;  // metres
  for (const Case& c : cases) {
    const std::vector<Shard> cut = fractureShards("ground", c.shape, kSourceSize, c.material);
    for (std::size_t j = 0; j < cut.size(); ++j) {
      SCOPED_TRACE(::testing::Message() << c.name << ", shard " << j);
      PhysicsWorld world;
      Piece shard = testing::pieceAt(c.shape, {0, kDropHeight, 0}, "shard");
      shard.material = c.material;
      shard.fragment = Fragment{"ground", static_cast<int>(j), c.shape, kSourceSize};
      shard.size = cut[j].size;
      BodyEntry* entry = world.core().add(shard);
      ASSERT_NE(entry, nullptr);
      testing::stepTimes(world, kSettleSteps);
      const Piece rested = world.core().read(*entry);
      double lowest = std::numeric_limits<double>::infinity();
      for (std::size_t i = 0; i + 2 < cut[j].vertices.size(); i += 3) {
        const Vec3 corner{cut[j].vertices[i], cut[j].vertices[i + 1], cut[j].vertices[i + 2]};
        lowest = std::min(lowest, (rotate(rested.rotation, corner) + rested.position).y);
      }
      EXPECT_LT(lowest, kFloating);
      EXPECT_GT(lowest, -kRoundedCorner);
    }
  }
}

}  // namespace
}  // namespace molvar
