// Bonds in a live world:
//   BondedRow     connect, release and disconnect keep the invariants and the order of the bonds
//   Bonds         joints to fixed pieces, contacts off within a bond, swinging, the ready-made towers
//   BondedGroups  bonded dynamic pieces as one body: tall walls, momentum, strikes, contacts, faults
#include <algorithm>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "physics/bullet_convert.h"
#include "physics/physics_reports.h"
#include "physics/physics_world.h"
#include "physics/world_core.h"
#include "physics_fixtures.h"
#include "scene/builders/scenarios.h"
#include "scene/catalogue.h"

namespace molvar {
namespace {

using testing::pieceAt;
using testing::stepTimes;

constexpr int kStepsPerSecond = 60;
constexpr double kMostJointDrift = 0.002;  // metres a bond may let its two pieces part

// Where each bond holds its first piece: that piece's pose in its second piece's frame, by bond names.
using HeldPoses = std::map<std::string, btTransform>;

std::string nameOf(const Bond& bond) { return bond.a + "-" + bond.b; }

const btTransform& poseOf(const PhysicsWorld& world, const std::string& id) {
  return world.core().find(id)->body->getWorldTransform();
}

HeldPoses heldPoses(const PhysicsWorld& world) {
  HeldPoses held;
  for (const Bond& bond : world.bonds())
    held[nameOf(bond)] = poseOf(world, bond.b).inverse() * poseOf(world, bond.a);
  return held;
}

// How far the bonds have let go since `held` was taken: the largest distance between a corner of a
// bond's first piece and where its second piece holds that corner (metres), so turning counts too.
double bondDrift(const PhysicsWorld& world, const HeldPoses& held) {
  double worst = 0;
  for (const Bond& bond : world.bonds()) {
    const btTransform a = poseOf(world, bond.a);
    const btTransform heldA = poseOf(world, bond.b) * held.at(nameOf(bond));
    btVector3 low;
    btVector3 high;
    world.core().find(bond.a)->collider->getAabb(btTransform::getIdentity(), low, high);
    for (int corner = 0; corner < 8; ++corner) {
      const btVector3 local((corner & 1) ? high.x() : low.x(), (corner & 2) ? high.y() : low.y(),
                            (corner & 4) ? high.z() : low.z());
      worst = std::max(worst, static_cast<double>((a(local) - heldA(local)).length()));
    }
  }
  return worst;
}

// The pieces that move as one body, each group's ids in order, the groups in order.
std::vector<std::string> groupsOf(const PhysicsWorld& world) {
  std::vector<std::string> groups;
  for (const auto& group : world.core().groups()) {
    std::vector<std::string> ids;
    for (const BodyEntry* member : group->members) ids.push_back(member->data.id);
    std::sort(ids.begin(), ids.end());
    std::string joined;
    for (const std::string& id : ids) joined += id;
    groups.push_back(joined);
  }
  std::sort(groups.begin(), groups.end());
  return groups;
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
      world.add(
          pieceAt(Shape::cube, {2.0 * static_cast<double>(world.core().entries().size()), 0.45, 0}, id));
    }
  }
  int engineJoints() { return world.core().world().dynamics().getNumConstraints(); }
  std::vector<std::string> groups() { return groupsOf(world); }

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
  EXPECT_EQ(groups(), (std::vector<std::string>{"pqr"}));
  EXPECT_EQ(engineJoints(), 0);  // bonds between dynamic pieces need no joint: the group holds them
}

TEST_F(BondedRow, ReleasingGoesByThresholdAndKeepsTheOrderOfTheRest) {
  struct Case {
    const char* name;
    std::string piece;
    double power;
    std::vector<std::string> left;
    std::vector<std::string> groups;
  };
  const Case cases[] = {
      {"below every threshold", "q", 6.99, {"p-q", "r-q", "q-s", "r-s"}, {"pqrs"}},
      {"exactly a threshold releases it", "q", 7, {"r-q", "q-s", "r-s"}, {"qrs"}},
      {"between thresholds", "q", 10.99, {"q-s", "r-s"}, {"qrs"}},
      {"exactly the last threshold; others keep theirs", "q", 11, {"r-s"}, {"rs"}},
      {"a piece without bonds", "p", kUnlimitedPower, {"r-s"}, {"rs"}},
      {"a piece that does not exist", "gone", kUnlimitedPower, {"r-s"}, {"rs"}},
  };
  world.connect({"p", "q", 7});
  world.connect({"r", "q", 9});
  world.connect({"q", "s", 11});
  world.connect({"r", "s", 0.5});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world.releaseBonds(c.piece, c.power);
    EXPECT_EQ(bondNames(world), c.left);
    EXPECT_EQ(groups(), c.groups);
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
  EXPECT_TRUE(groups().empty());
  // A release names the piece through one of the bonds that it releases.
  world.connect({"q", "s", 100});
  world.releaseBonds(world.core().connections().front().spec.a);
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
  EXPECT_EQ(groupsOf(world), (std::vector<std::string>{"abc"}));
  world.replaceWorld(pieces, {}, kDefaultGravity);
  EXPECT_TRUE(world.bonds().empty());
  EXPECT_TRUE(world.core().groups().empty());
}

// A cube bonded beside a fixed post, out in the air, with a quarter turn of its own: it hangs there.
TEST(Bonds, AJointHoldsThePoseOfTheMomentItWasMade) {
  PhysicsWorld world;
  Piece post = pieceAt(Shape::cube, {0, 2, 0}, "post");
  post.kind = BodyKind::fixed;
  Piece arm = pieceAt(Shape::beam, {1.8, 2.3, 0.2}, "arm");
  arm.rotation = yawRotation(0.4);
  world.add(post);
  const Vec3 start = world.core().add(arm)->pose.pos;
  ASSERT_TRUE(world.connect({"arm", "post", 9}));
  const HeldPoses held = heldPoses(world);
  double worst = 0;
  for (int step = 0; step < 3 * kStepsPerSecond; ++step) {
    world.step();
    worst = std::max(worst, bondDrift(world, held));
  }
  EXPECT_LE(worst, kMostJointDrift);
  EXPECT_LE(glm::length(world.core().read(*world.core().find("arm")).position - start), kMostJointDrift);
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
  const HeldPoses held = heldPoses(world);
  const BodyEntry& high = *world.core().find("high");
  const BodyEntry& low = *world.core().find("low");
  const auto pairReported = [&] {
    return std::any_of(world.core().queue().begin(), world.core().queue().end(), [&](const ContactReport& r) {
      return (r.first == high.handle && r.second == low.handle) ||
             (r.first == low.handle && r.second == high.handle);
    });
  };
  for (int step = 0; step < kStepsPerSecond; ++step) {
    world.step();
    EXPECT_FALSE(pairReported());
  }
  EXPECT_LE(bondDrift(world, held), kMostJointDrift);

  // Once free, the upper cube is pushed out of the lower one and comes to rest on it, not inside it or on
  // the ground: the pair collides again.
  world.releaseBonds("high");
  stepTimes(world, 2 * kStepsPerSecond);
  const double lowTop = world.core().read(low).position.y + 0.45;
  EXPECT_NEAR(world.core().read(high).position.y - 0.45, lowTop, 0.01);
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
  const HeldPoses held = heldPoses(world);
  BodyEntry& top = *world.core().find("c4");
  ASSERT_TRUE(world.core().startGrab(top, top.pose.pos));
  const Vec3 target{2.5, 5.5, 0};
  world.moveGrab(target);
  double worst = 0;
  for (int step = 0; step < 3 * kStepsPerSecond; ++step) {
    world.step();
    worst = std::max(worst, bondDrift(world, held));
  }
  EXPECT_LE(worst, kMostSwingDrift);
  // The column swings from its top like a rod from a pivot: it hangs where it is held, off the ground.
  EXPECT_LT(glm::length(world.core().read(top).position - target), 0.6);
  for (const std::string& id : ids) {
    SCOPED_TRACE(id);
    ASSERT_NE(world.core().find(id), nullptr);
    EXPECT_GT(world.core().read(*world.core().find(id)).position.y, 1.5);
  }

  world.releaseBonds("c2", 90);
  EXPECT_EQ(bondNames(world), (std::vector<std::string>{"c1-c2", "c3-c4"}));
  stepTimes(world, 3 * kStepsPerSecond);
  EXPECT_LT(world.core().read(*world.core().find("c1")).position.y, 0.5);  // the lower pair fell
  EXPECT_GT(world.core().read(*world.core().find("c3")).position.y, 3.5);  // the upper pair still hangs
  EXPECT_LE(bondDrift(world, held), kMostJointDrift);
}

// The ready-made towers carry bonds between some courses: left alone they stand as built.
TEST(Bonds, TheBondedTowersStandThirtySecondsWithEveryBondHeld) {
  for (Scenario scenario : {Scenario::intro, Scenario::wood}) {
    SCOPED_TRACE(keyOf(scenario));
    const SceneDocument scene = makeScene(scenario, "Tower");
    ASSERT_FALSE(scene.bonds.empty());
    PhysicsWorld world;
    world.replaceWorld(scene.pieces, scene.bonds, scene.gravity);
    const HeldPoses held = heldPoses(world);
    double worst = 0;
    for (int step = 0; step < 30 * kStepsPerSecond; ++step) {
      world.step();
      worst = std::max(worst, bondDrift(world, held));
    }
    EXPECT_EQ(world.bonds(), scene.bonds);
    EXPECT_LE(worst, kMostJointDrift);
    // Standing: the top course is still up, within the few centimetres its 9 mm course gaps close by.
    const Piece& top = scene.pieces[scene.pieces.size() - 1 - (scenario == Scenario::intro ? 5 : 0)];
    EXPECT_NEAR(world.core().read(*world.core().find(top.id)).position.y, top.position.y, 0.12) << top.name;
  }
}

// --- Bonded groups: dynamic pieces joined by bonds move as one body -----------------------------------

double massOf(const BodyEntry& entry) { return 1 / static_cast<double>(entry.body->getInvMass()); }

Vec3 momentumOf(const PhysicsWorld& world, const std::vector<std::string>& ids) {
  Vec3 total{0, 0, 0};
  for (const std::string& id : ids)
    total += world.core().read(*world.core().find(id)).linear * massOf(*world.core().find(id));
  return total;
}

// Two columns of forty blocks side by side, each block bonded to the one above and to its neighbour:
// the solver never sees a chain, so the wall stands as built.
TEST(BondedGroups, AFortyCourseBondedWallStandsAsBuilt) {
  constexpr int kCourses = 40;
  const Vec3 size{1.45, 0.55, 0.83};
  PhysicsWorld world;
  std::vector<Piece> pieces;
  std::vector<Bond> bonds;
  const auto id = [](int side, int course) { return std::to_string(side) + "/" + std::to_string(course); };
  for (int course = 0; course < kCourses; ++course) {
    for (int side = 0; side < 2; ++side) {
      Piece block = pieceAt(Shape::block, {0, size.y / 2 + course * size.y, side * 1.5}, id(side, course));
      block.size = size;
      pieces.push_back(block);
      if (course > 0) bonds.push_back({id(side, course - 1), id(side, course), 11});
    }
    bonds.push_back({id(0, course), id(1, course), 11});
  }
  world.replaceWorld(pieces, bonds, kDefaultGravity);
  ASSERT_EQ(world.core().groups().size(), 1u);
  const HeldPoses held = heldPoses(world);
  stepTimes(world, 10 * kStepsPerSecond);
  EXPECT_EQ(world.bonds().size(), bonds.size());
  EXPECT_LE(bondDrift(world, held), kMostJointDrift);
  const Piece top = world.core().read(*world.core().find(id(1, kCourses - 1)));
  EXPECT_NEAR(top.position.y, pieces.back().position.y, 0.02);
  EXPECT_TRUE(top.sleeping.value_or(false));
  EXPECT_EQ(glm::length(top.linear), 0);  // asleep means still, for each member as for the group
}

// A pair flying through the air: bonding it and releasing it again neither gains nor loses momentum.
TEST(BondedGroups, FormingAndBreakingAGroupKeepsTheMotionOfItsParts) {
  PhysicsWorld world;
  Piece light = pieceAt(Shape::cube, {0, 20, 0}, "light");
  Piece heavy = pieceAt(Shape::cube, {1.2, 20, 0}, "heavy");
  heavy.material = Material::metal;
  light.linear = {3, 0, 0};
  heavy.linear = {1, 0, 2};
  world.add(light);
  world.add(heavy);
  const std::vector<std::string> pair{"light", "heavy"};
  const Vec3 before = momentumOf(world, pair);
  ASSERT_TRUE(world.connect({"light", "heavy", 9}));
  const double mass = massOf(*world.core().find("light")) + massOf(*world.core().find("heavy"));
  EXPECT_NEAR(glm::length(momentumOf(world, pair) - before), 0, 1e-3 * mass);
  // The two now move as one body: they turn with one spin.
  stepTimes(world, 10);
  const Piece lightNow = world.core().read(*world.core().find("light"));
  const Piece heavyNow = world.core().read(*world.core().find("heavy"));
  EXPECT_NEAR(glm::length(lightNow.angular - heavyNow.angular), 0, 1e-6);
  const Vec3 grouped = momentumOf(world, pair);
  world.releaseBonds("light");
  EXPECT_TRUE(world.core().groups().empty());
  EXPECT_NEAR(glm::length(momentumOf(world, pair) - grouped), 0, 1e-3 * mass);
}

// A strike on one member of a metal pair (which does not split) moves the pair as a whole.
TEST(BondedGroups, AStrikeOnOneMemberPushesTheWholeGroup) {
  PhysicsWorld world;
  for (const char* id : {"left", "right"}) {
    Piece cube = pieceAt(Shape::cube, {id[0] == 'l' ? -0.5 : 0.5, 10, 0}, id);
    cube.material = Material::metal;
    world.add(cube);
  }
  ASSERT_TRUE(world.connect({"left", "right", 100}));
  BodyEntry& left = *world.core().find("left");
  world.core().hit(left, {0, 0, 1}, 1, left.pose.pos);
  // The strike's velocity change of 8.64 m/s on the struck piece's mass, shared by both.
  const Vec3 momentum = momentumOf(world, {"left", "right"});
  EXPECT_NEAR(momentum.z, 8.64 * massOf(left), 1e-3);
  EXPECT_GT(world.core().read(*world.core().find("right")).linear.z, 1);  // the other piece went along
  EXPECT_EQ(world.bonds().size(), 1u);
}

// A group is one engine object, yet its contacts name the member they touch and take its material.
TEST(BondedGroups, ContactsNameTheMemberTheyTouchAndTakeItsMaterial) {
  PhysicsWorld world;
  Piece wood = pieceAt(Shape::cube, {-0.46, 0.45, 0}, "wood");
  wood.material = Material::wood;
  Piece metal = pieceAt(Shape::cube, {0.46, 0.45, 0}, "metal");
  metal.material = Material::metal;
  world.add(wood);
  world.add(metal);
  ASSERT_TRUE(world.connect({"wood", "metal", 9}));
  stepTimes(world, 20);
  std::set<ColliderHandle> touching;
  btDispatcher& dispatcher = *world.core().world().dynamics().getDispatcher();
  for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
    const btPersistentManifold& manifold = *dispatcher.getManifoldByIndexInternal(i);
    if (manifold.getNumContacts() == 0) continue;
    const auto [first, second] = colliderPair(manifold);
    const ColliderHandle piece = first == kGroundHandle ? second : first;
    ASSERT_TRUE(world.core().colliders().contains(piece));
    touching.insert(piece);
    const double friction = materialTable(world.core().colliders().at(piece)->data.material).friction;
    for (int p = 0; p < manifold.getNumContacts(); ++p)
      EXPECT_FLOAT_EQ(manifold.getContactPoint(p).m_combinedFriction, (friction + kGroundFriction) / 2);
  }
  EXPECT_EQ(touching, (std::set<ColliderHandle>{world.core().find("wood")->handle,
                                                world.core().find("metal")->handle}));

  // Asking whether a piece would overlap also goes member by member.
  const Piece inWood = pieceAt(Shape::cube, {-0.46, 0.45, 0}, "probe");
  EXPECT_TRUE(world.overlaps(inWood));
  EXPECT_FALSE(world.overlaps(inWood, {"wood"}));
}

// A group whose pose or velocity stops being a number is taken out whole; the world goes on.
TEST(BondedGroups, AGroupThatLosesItsMotionIsRemovedWhole) {
  constexpr btScalar kNan = std::numeric_limits<btScalar>::quiet_NaN();
  struct Case {
    const char* name;
    bool positionLost;
  };
  for (const Case& c : {Case{"position", true}, Case{"velocity", false}}) {
    SCOPED_TRACE(c.name);
    PhysicsWorld world;
    int faults = 0;
    PhysicsReports reports;
    reports.onFault = [&faults] { ++faults; };
    world.listen(&reports);
    world.add(pieceAt(Shape::cube, {0, 0.45, 0}, "a"));
    world.add(pieceAt(Shape::cube, {0, 1.351, 0}, "b"));
    world.add(pieceAt(Shape::cube, {3, 0.45, 0}, "bystander"));
    ASSERT_TRUE(world.connect({"a", "b", 9}));
    btRigidBody& group = world.core().movingBody(*world.core().find("a"));
    if (c.positionLost) {
      group.getWorldTransform().setOrigin(btVector3(0, kNan, 0));
    } else {
      group.setLinearVelocity(btVector3(kNan, 0, 0));
    }
    world.step();
    EXPECT_EQ(world.core().find("a"), nullptr);
    EXPECT_EQ(world.core().find("b"), nullptr);
    EXPECT_GE(faults, 1);
    EXPECT_TRUE(world.core().groups().empty());
    stepTimes(world, 30);
    EXPECT_NEAR(world.core().read(*world.core().find("bystander")).position.y, 0.45, 0.01);
  }
}

}  // namespace
}  // namespace molvar
