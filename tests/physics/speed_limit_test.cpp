// No tool, script or file can give a body more speed than a scene document can record, so however
// hostile the numbers, the engine stays finite, no body is lost to a fault, and every snapshot validates.
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "physics/bullet_convert.h"
#include "physics/physics_reports.h"
#include "physics/physics_world.h"
#include "physics/world_core.h"
#include "physics_fixtures.h"
#include "scene/builders/scenarios.h"

namespace molvar {
namespace {

using testing::pieceAt;
using testing::stepTimes;

constexpr double kHuge = 1e30;
constexpr double kLargest = std::numeric_limits<double>::max();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

bool within(const Vec3& v, double limit) {
  return std::abs(v.x) <= limit && std::abs(v.y) <= limit && std::abs(v.z) <= limit;
}

// The bonded start of the `intro` scenario with a loose cube beside it; actions strike the first piece,
// which moves with a bonded group.
class SpeedLimit : public ::testing::Test {
 protected:
  void SetUp() override {
    const SceneDocument intro = makeScene(Scenario::intro, "intro");
    std::vector<Piece> pieces = intro.pieces;
    pieces.push_back(pieceAt(Shape::cube, {6, 0.45, 6}, "loose"));
    world.replaceWorld(pieces, intro.bonds, kDefaultGravity);
    faults = 0;
    reports.onFault = [this] { ++faults; };
    world.listen(&reports);
    struck = intro.pieces[0].id;
  }
  BodyEntry& piece(const std::string& id) { return *world.core().find(id); }

  PhysicsReports reports;  // outlives the world it listens to
  PhysicsWorld world;
  std::string struck;
  int faults = 0;
};

TEST_F(SpeedLimit, NoActionDrivesABodyPastTheSpeedsADocumentHolds) {
  struct Case {
    const char* name;
    std::function<void(PhysicsWorld&, BodyEntry& struck, BodyEntry& loose)> act;
  };
  const Case cases[] = {
      {"an impulse of 1e30 m/s",
       [](auto& w, auto& s, auto&) {
         w.core().impulse(s, {1, 1, 1}, kHuge);
       }},
      {"an impulse of 1e13 m/s on a loose piece",
       [](auto& w, auto&, auto& l) {
         w.core().impulse(l, {1, 1, 1}, 1e13);
       }},
      {"an infinite impulse along the largest direction",
       [](auto& w, auto& s, auto&) {
         w.core().impulse(s, {kLargest, kLargest, -kLargest}, kInf);
       }},
      {"an impulse at a point 1e30 m away",
       [](auto& w, auto&, auto& l) {
         w.core().impulse(l, {1, 0, 0}, 8, Vec3{kHuge, kHuge, kHuge});
       }},
      {"an impulse at the far end of the doubles",
       [](auto& w, auto& s, auto&) {
         w.core().impulse(s, {0, 1, 0}, kHuge, Vec3{kLargest, 0, -kLargest});
       }},
      {"a wind of 1e30",
       [](auto& w, auto&, auto&) {
         w.setWind({kHuge, 0, 0});
       }},
      {"a wind at the far end of the doubles",
       [](auto& w, auto&, auto&) {
         w.setWind({kLargest, kLargest, 0});
       }},
      {"a wind that is not a number",
       [](auto& w, auto&, auto&) {
         w.setWind({kNaN, 1, 0});
       }},
      {"a grab far away, dragged further",
       [](auto& w, auto&, auto& l) {
         w.core().startGrab(l, {kHuge, kHuge, kHuge});
         w.moveGrab({kLargest, kLargest, kLargest});
       }},
      {"a strike of intensity 1e30",
       [](auto& w, auto& s, auto&) {
         w.core().hit(s, {1, 0, 0}, kHuge, s.pose.pos);
       }},
      {"a strike at a point 1e300 m away",
       [](auto& w, auto&, auto& l) {
         w.core().hit(l, {0, 0, 1}, 0.2, {1e300, 0, 1e300});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    world.setPlaying(true);
    c.act(world, piece(struck), piece("loose"));
    stepTimes(world, 30);
    EXPECT_EQ(faults, 0);
    for (const Piece& p : world.snapshot()) {
      SCOPED_TRACE(p.id);
      ASSERT_TRUE(within(p.linear, kLinearLimit));
      ASSERT_TRUE(within(p.angular, kAngularLimit));
      ASSERT_TRUE(within(p.position, kStageLimit));
    }
  }
}

TEST_F(SpeedLimit, AnImpulseBeyondTheLimitGivesTheLimit) {
  world.setGravity(0);
  BodyEntry& loose = piece("loose");
  world.core().impulse(loose, {0, 0, -2}, kHuge);
  EXPECT_NEAR(fromBullet(loose.body->getLinearVelocity()).z, -kLinearLimit, 1e-3);
  world.core().impulse(loose, {0, 0, -1}, 50);
  EXPECT_NEAR(fromBullet(loose.body->getLinearVelocity()).z, -kLinearLimit, 1e-3) << "no faster by adding";
}

TEST_F(SpeedLimit, APieceAddedWithImpossibleVelocitiesStartsWithinTheLimits) {
  Piece piece = pieceAt(Shape::cube, {-6, 3, -6}, "thrown");
  piece.linear = {kHuge, -kInf, 12};
  piece.angular = {kNaN, -1e9, 3};
  const Piece read = world.core().read(*world.core().add(piece));
  EXPECT_EQ(read.linear, (Vec3{kLinearLimit, 0, 12}));
  EXPECT_NEAR(read.angular.y, -kAngularLimit, 1e-3);
  EXPECT_EQ(read.angular.x, 0);
}

// A storm at the speed limit shatters the scene into a crowd of fast shards, for which Bullet predicts
// more contacts than its pool holds; the world replaced after it must release them (the sanitizer build
// finds any that leak).
TEST_F(SpeedLimit, AStormsWorldReleasesTheContactsItPredicted) {
  const std::size_t calm = world.core().entries().size();
  world.setPlaying(true);
  world.setWind({kHuge, 0, kHuge});
  // Any step may be the one with more predictions than the pool holds; each world replaced after one
  // must give them back.
  for (int storm = 0; storm < 2; ++storm) {
    SCOPED_TRACE(storm);
    stepTimes(world, 75);
    EXPECT_GT(world.core().entries().size(), calm) << "the storm shattered the scene";
    EXPECT_EQ(faults, 0);
    for (const Piece& p : world.snapshot()) {
      ASSERT_TRUE(within(p.linear, kLinearLimit)) << p.id;
      ASSERT_TRUE(within(p.position, kStageLimit)) << p.id;
    }
    SetUp();
    EXPECT_EQ(world.core().entries().size(), calm) << "the replaced world holds the new scene alone";
    world.setPlaying(true);
    world.setWind({kHuge, 0, kHuge});
  }
}

}  // namespace
}  // namespace molvar
