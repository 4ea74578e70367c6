#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "physics/bullet_convert.h"
#include "physics/physics_world.h"
#include "physics_fixtures.h"
#include "scene/builders/scenarios.h"

namespace molvar {
namespace {

using testing::pieceAt;
using testing::stepTimes;

constexpr int kStepsPerSecond = 60;
constexpr double kMostJointDrift = 0.002;  // metres a bond may let its two pieces part

const btGeneric6DofSpring2Constraint& jointOf(const Connection& connection) {
  return static_cast<const btGeneric6DofSpring2Constraint&>(*connection.joint);
}

// How far the joints have let go: the largest distance between the origin of a bond's first piece and
// where the second piece's frame holds it (metres).
double jointDrift(const PhysicsWorld& world) {
  double worst = 0;
  for (const Connection& connection : world.connections()) {
    const auto& joint = jointOf(connection);
    const btVector3 held = (joint.getRigidBodyB().getWorldTransform() * joint.getFrameOffsetB()).getOrigin();
    worst = std::max(
        worst, static_cast<double>((joint.getRigidBodyA().getWorldTransform().getOrigin() - held).length()));
  }
  return worst;
}

// The same for every corner of the first piece's bounds, so that turning within a bond counts too.
double cornerDrift(const PhysicsWorld& world) {
  double worst = 0;
  for (const Connection& connection : world.connections()) {
    const auto& joint = jointOf(connection);
    const btRigidBody& a = joint.getRigidBodyA();
    const btTransform heldA = joint.getRigidBodyB().getWorldTransform() * joint.getFrameOffsetB();
    btVector3 low;
    btVector3 high;
    a.getCollisionShape()->getAabb(btTransform::getIdentity(), low, high);
    for (int corner = 0; corner < 8; ++corner) {
      const btVector3 local((corner & 1) ? high.x() : low.x(), (corner & 2) ? high.y() : low.y(),
                            (corner & 4) ? high.z() : low.z());
      worst = std::max(worst, static_cast<double>((a.getWorldTransform()(local) - heldA(local)).length()));
    }
  }
  return worst;
}

std::vector<std::string> bondNames(const PhysicsWorld& world) {
  std::vector<std::string> names;
  for (const Bond& bond : world.bonds()) names.push_back(bond.a + "-" + bond.b);
  return names;
}

// Four cubes in a row on the ground, far enough apart not to touch.
class BondedRow : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* id : {"p", "q", "r", "s"}) {
      world.add(pieceAt(Shape::cube, {2.0 * static_cast<double>(world.entries().size()), 0.45, 0}, id));
    }
  }
  int engineJoints() { return world.world().dynamics().getNumConstraints(); }

  PhysicsWorld world;
};

TEST_F(BondedRow, ConnectRefusesWhatWouldBreakTheInvariants) {
  struct Case {
    const char* name;
    Bond bond;
    bool made;
  };
  const Case cases[] = {
      {"first bond", {"p", "q", 7}, true},
      {"same pair again", {"p", "q", 9}, false},
      {"same pair turned round", {"q", "p", 9}, false},
      {"piece to itself", {"r", "r", 9}, false},
      {"missing first piece", {"gone", "r", 9}, false},
      {"missing second piece", {"r", "gone", 9}, false},
      {"another pair sharing a piece", {"q", "r", 9}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(world.connect(c.bond), c.made);
  }
  EXPECT_EQ(bondNames(world), (std::vector<std::string>{"p-q", "q-r"}));
  EXPECT_EQ(world.bonds()[0], (Bond{"p", "q", 7}));
  EXPECT_EQ(engineJoints(), 2);
}

TEST_F(BondedRow, ReleasingGoesByThresholdAndKeepsTheOrderOfTheRest) {
  struct Case {
    const char* name;
    std::string piece;
    double power;
    std::vector<std::string> left;
  };
  const Case cases[] = {
      {"below every threshold", "q", 6.99, {"p-q", "r-q", "q-s", "r-s"}},
      {"exactly a threshold releases it", "q", 7, {"r-q", "q-s", "r-s"}},
      {"between thresholds", "q", 10.99, {"q-s", "r-s"}},
      {"exactly the last threshold; others keep theirs", "q", 11, {"r-s"}},
      {"a piece without bonds", "p", kUnlimitedPower, {"r-s"}},
      {"a piece that does not exist", "gone", kUnlimitedPower, {"r-s"}},
  };
  world.connect({"p", "q", 7});
  world.connect({"r", "q", 9});
  world.connect({"q", "s", 11});
  world.connect({"r", "s", 0.5});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world.releaseBonds(c.piece, c.power);
    EXPECT_EQ(bondNames(world), c.left);
    EXPECT_EQ(engineJoints(), static_cast<int>(c.left.size()));
  }
}

TEST_F(BondedRow, DisconnectAndRemoveTakeEveryBondOfTheirPieces) {
  world.connect({"p", "q", 100});
  world.connect({"q", "r", 100});
  world.connect({"r", "s", 100});
  world.connect({"s", "p", 100});
  world.disconnect(std::set<std::string>{"p"});
  EXPECT_EQ(bondNames(world), (std::vector<std::string>{"q-r", "r-s"}));
  world.remove("r");
  EXPECT_TRUE(world.bonds().empty());
  EXPECT_EQ(engineJoints(), 0);
  // A release names the piece through one of the bonds that it releases.
  world.connect({"q", "s", 100});
  world.releaseBonds(world.connections().front().spec.a);
  EXPECT_TRUE(world.bonds().empty());
}

TEST(Bonds, ReplaceWorldConnectsTheDocumentsBondsAfterItsPieces) {
  PhysicsWorld world;
  world.connect({"old", "older", 1});
  const std::vector<Piece> pieces{
      pieceAt(Shape::cube, {0, 0.45, 0}, "a"), pieceAt(Shape::cube, {2, 0.45, 0}, "b"),
      pieceAt(Shape::cube, {4, 0.45, 0}, "c"), pieceAt(Shape::cube, {6, 0.45, 0}, "a")};
  const std::vector<Bond> bonds{
      {"a", "b", 11}, {"b", "a", 7}, {"a", "missing", 7}, {"c", "c", 7}, {"b", "c", 9}};
  world.replaceWorld(pieces, bonds, kDefaultGravity);
  EXPECT_EQ(world.bonds(), (std::vector<Bond>{{"a", "b", 11}, {"b", "c", 9}}));
  world.replaceWorld(pieces, {}, kDefaultGravity);
  EXPECT_TRUE(world.bonds().empty());
  EXPECT_EQ(world.world().dynamics().getNumConstraints(), 0);
}

// A cube bonded beside a fixed post, out in the air, with a quarter turn of its own: it hangs there.
TEST(Bonds, AJointHoldsThePoseOfTheMomentItWasMade) {
  PhysicsWorld world;
  Piece post = pieceAt(Shape::cube, {0, 2, 0}, "post");
  post.kind = BodyKind::fixed;
  Piece arm = pieceAt(Shape::beam, {1.8, 2.3, 0.2}, "arm");
  arm.rotation = yawRotation(0.4);
  world.add(post);
  const Vec3 start = world.add(arm)->pose.pos;
  ASSERT_TRUE(world.connect({"arm", "post", 9}));
  double worst = 0;
  for (int step = 0; step < 3 * kStepsPerSecond; ++step) {
    world.step();
    worst = std::max(worst, cornerDrift(world));
  }
  EXPECT_LE(worst, kMostJointDrift);
  EXPECT_LE(glm::length(world.read(*world.find("arm")).position - start), kMostJointDrift);
}

// Two cubes sunk 4 cm into each other: bonded they sit still, released they push apart.
TEST(Bonds, ContactsBetweenABondedPairAreOffUntilTheBondGoes) {
  constexpr double kOverlap = 0.04;
  PhysicsWorld world;
  Piece floor = pieceAt(Shape::block, {0, 1, 0}, "floor");
  floor.kind = BodyKind::fixed;
  world.add(floor);
  // Resting on the floor block's top (at 1.275), sunk into a cube that is bonded to the floor.
  const double cubeY = 1.275 + 0.45;
  world.add(pieceAt(Shape::cube, {0, cubeY, 0}, "low"));
  world.add(pieceAt(Shape::cube, {0, cubeY + 0.9 - kOverlap, 0}, "high"));
  ASSERT_TRUE(world.connect({"low", "high", 9}));
  ASSERT_TRUE(world.connect({"floor", "low", 9}));
  const BodyEntry& high = *world.find("high");
  const BodyEntry& low = *world.find("low");
  const auto pairReported = [&] {
    return std::any_of(world.queue().begin(), world.queue().end(), [&](const ContactReport& r) {
      return (r.first == high.handle && r.second == low.handle) ||
             (r.first == low.handle && r.second == high.handle);
    });
  };
  for (int step = 0; step < kStepsPerSecond; ++step) {
    world.step();
    EXPECT_FALSE(pairReported());
  }
  EXPECT_LE(cornerDrift(world), kMostJointDrift);

  // Once free, the upper cube is pushed out of the lower one and comes to rest on it, not inside it or on
  // the ground: the pair collides again.
  world.releaseBonds("high");
  stepTimes(world, 2 * kStepsPerSecond);
  const double lowTop = world.read(low).position.y + 0.45;
  EXPECT_NEAR(world.read(high).position.y - 0.45, lowTop, 0.01);
}

// A column of four cubes, each bonded to the next, taken by its top cube and swung aside and up.
TEST(Bonds, ABondedColumnSwingsAsOneUntilABondIsReleased) {
  constexpr double kMostSwingDrift = 0.005;  // metres, while the column hangs and swings from one cube
  PhysicsWorld world;
  const std::vector<std::string> ids{"c1", "c2", "c3", "c4"};
  for (std::size_t i = 0; i < ids.size(); ++i) {
    Piece cube = pieceAt(Shape::cube, {0, 0.45 + 0.901 * static_cast<double>(i), 0}, ids[i]);
    cube.material = Material::metal;  // which no knock breaks
    world.add(cube);
  }
  ASSERT_TRUE(world.connect({"c1", "c2", 100}));
  ASSERT_TRUE(world.connect({"c2", "c3", 90}));
  ASSERT_TRUE(world.connect({"c3", "c4", 100}));
  BodyEntry& top = *world.find("c4");
  ASSERT_TRUE(world.startGrab(top, top.pose.pos));
  world.moveGrab({2.5, 5.5, 0});
  double worst = 0;
  for (int step = 0; step < 3 * kStepsPerSecond; ++step) {
    world.step();
    worst = std::max(worst, cornerDrift(world));
  }
  EXPECT_LE(worst, kMostSwingDrift);
  for (const std::string& id : ids) {
    SCOPED_TRACE(id);
    ASSERT_NE(world.find(id), nullptr);
    EXPECT_GT(world.read(*world.find(id)).position.x, 2);  // the whole column went along
    EXPECT_GT(world.read(*world.find(id)).position.y, 1.5);
  }

  world.releaseBonds("c2", 90);
  EXPECT_EQ(bondNames(world), (std::vector<std::string>{"c1-c2", "c3-c4"}));
  stepTimes(world, 3 * kStepsPerSecond);
  EXPECT_LT(world.read(*world.find("c1")).position.y, 0.5);  // the lower pair fell
  EXPECT_GT(world.read(*world.find("c3")).position.y, 3.5);  // the upper pair still hangs
  EXPECT_LE(cornerDrift(world), kMostJointDrift);
}

// The ready-made towers carry bonds between some courses: left alone they stand as built.
TEST(Bonds, TheBondedTowersStandThirtySecondsWithEveryBondHeld) {
  for (Scenario scenario : {Scenario::intro, Scenario::wood}) {
    SCOPED_TRACE(keyOf(scenario));
    const SceneDocument scene = makeScene(scenario, "Tower");
    ASSERT_FALSE(scene.bonds.empty());
    PhysicsWorld world;
    world.replaceWorld(scene.pieces, scene.bonds, scene.gravity);
    double worst = 0;
    for (int step = 0; step < 30 * kStepsPerSecond; ++step) {
      world.step();
      worst = std::max(worst, jointDrift(world));
    }
    EXPECT_EQ(world.bonds(), scene.bonds);
    EXPECT_LE(worst, kMostJointDrift);
    EXPECT_LE(cornerDrift(world), kMostJointDrift);
    // Standing: the top course is still up, within the few centimetres its 9 mm course gaps close by.
    const Piece& top = scene.pieces[scene.pieces.size() - 1 - (scenario == Scenario::intro ? 5 : 0)];
    EXPECT_NEAR(world.read(*world.find(top.id)).position.y, top.position.y, 0.12) << top.name;
  }
}

}  // namespace
}  // namespace molvar
