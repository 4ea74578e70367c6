// Stacks of blocks: columns and towers stand as real blocks stacked true do, a push or a hit still brings
// them down, a block past its support's edge tips off, a post short of its balance rocks back onto its
// face, and a block sliding over the ground stays on its face.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "physics/physics_world.h"
#include "physics/world_core.h"
#include "physics_fixtures.h"
#include "scene/pieces.h"

namespace molvar {
namespace {

constexpr int kStepsPerSecond = 60;
constexpr double kCube = 0.8;  // metres: the columns' concrete cubes

Piece concrete(Shape shape, Vec3 position, Vec3 size, const std::string& id) {
  PieceOverrides overrides;
  overrides.id = id;
  overrides.size = size;
  overrides.material = Material::concrete;
  return makePiece(shape, position, overrides);
}

// A column of cubes, each `gap` above the one below (the first above the ground).
std::vector<Piece> column(int height, double gap) {
  std::vector<Piece> pieces;
  for (int level = 0; level < height; ++level) {
    const double y = kCube / 2 + gap + level * (kCube + gap);
    pieces.push_back(concrete(Shape::cube, {0, y, 0}, {kCube, kCube, kCube},
                              std::string("c").append(std::to_string(level))));
  }
  return pieces;
}

// Degrees between a piece's up axis and the world's.
double tilt(const Quat& q) {
  const double upY = 1 - 2 * (q.x * q.x + q.z * q.z);
  return std::acos(std::clamp(upY, -1.0, 1.0)) * 180 / std::numbers::pi;
}

double sideways(const Vec3& from, const Vec3& to) { return std::hypot(to.x - from.x, to.z - from.z); }

struct ColumnCase {
  int height;
  double gap;        // metres between cubes as placed
  double mostDrift;  // metres the top may move sideways over the whole run
};

// Over 20 simulated seconds, the top's sideways drift at every second stays within the case's bound and
// no cube ends tilted.
TEST(Stacking, ColumnsOfCubesStand) {
  const std::vector<ColumnCase> cases = {
      {10, 0, 0.01}, {20, 0, 0.01}, {20, 0.001, 0.01}, {30, 0, 0.03}, {40, 0.001, 0.03},
  };
  for (const ColumnCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.height << " high, gap " << c.gap);
    const std::vector<Piece> pieces = column(c.height, c.gap);
    PhysicsWorld world;
    world.replaceWorld(pieces, {}, kDefaultGravity);
    double drift = 0;
    for (int second = 0; second < 20; ++second) {
      testing::stepTimes(world, kStepsPerSecond);
      drift = std::max(drift, sideways(pieces.back().position, world.poseOf(pieces.back().id)->pose.pos));
    }
    EXPECT_LT(drift, c.mostDrift);
    for (const Piece& piece : world.snapshot()) EXPECT_LT(tilt(piece.rotation), 1) << piece.id;
  }
}

// Eight towers of forty blocks, each block 1 mm above the one below: after five seconds at most a few
// blocks are tilted past 10°, and the towers have gone to sleep.
TEST(Stacking, TowersOfFortyBlocksStandAndSleep) {
  constexpr int kCourses = 40;
  const Vec3 size{1.45, 0.55, 0.83};
  std::vector<Piece> pieces;
  for (int column = 0; column < 4; ++column) {
    for (int row = 0; row < 2; ++row) {
      for (int course = 0; course < kCourses; ++course) {
        const double y = size.y / 2 + 0.001 + course * (size.y + 0.001);
        std::string id = "t";
        id += std::to_string(pieces.size());
        pieces.push_back(concrete(Shape::block, {(column - 1.5) * 3, y, (row - 0.5) * 3}, size, id));
      }
    }
  }
  PhysicsWorld world;
  world.replaceWorld(pieces, {}, kDefaultGravity);
  testing::stepTimes(world, 5 * kStepsPerSecond);
  int tilted = 0;
  int awake = 0;
  for (const Piece& piece : world.snapshot()) {
    tilted += tilt(piece.rotation) > 10 ? 1 : 0;
    awake += piece.sleeping.value_or(false) ? 0 : 1;
  }
  EXPECT_LE(tilted, static_cast<int>(pieces.size()) * 3 / 100);
  EXPECT_EQ(awake, 0);
}

// What stands still comes down all the same: a column set turning about its foot, as a shove high up
// sets it, and a strike of the impact tool at its foot.
TEST(Stacking, AShoveOrAStrikeStillBringsAColumnDown) {
  struct Case {
    const char* name;
    bool strike;  // the impact tool at the foot; otherwise the whole column set turning
  };
  constexpr double kTurn = 0.5;  // rad/s about the foot's edge
  for (const Case& c : {Case{"shove", false}, Case{"strike at the foot", true}}) {
    SCOPED_TRACE(c.name);
    const std::vector<Piece> pieces = column(12, 0);
    PhysicsWorld world;
    world.replaceWorld(pieces, {}, kDefaultGravity);
    testing::stepTimes(world, 2 * kStepsPerSecond);
    if (c.strike) {
      BodyEntry& foot = *world.core().find(pieces.front().id);
      world.core().hit(foot, {1, 0, 0}, 1, foot.pose.pos);
    } else {
      for (const Piece& piece : pieces)
        world.core().impulse(*world.core().find(piece.id), {1, 0, 0}, kTurn * piece.position.y);
    }
    testing::stepTimes(world, 8 * kStepsPerSecond);
    // Cubes that land hard break: whatever is left of the column, shards included, lies low.
    double highest = 0;
    for (const Piece& piece : world.snapshot()) highest = std::max(highest, piece.position.y);
    EXPECT_LT(highest, pieces.back().position.y / 2);
  }
}

TEST(Stacking, ABlockPastItsSupportsEdgeTipsOff) {
  PhysicsWorld world;
  Piece shelf = concrete(Shape::block, {0, 0.5, 0}, {1, 1, 1}, "shelf");
  shelf.kind = BodyKind::fixed;
  world.add(shelf);
  // A beam 2 m long whose centre lies 0.2 m past the shelf's edge.
  world.add(concrete(Shape::block, {0.7, 1.101, 0}, {2, 0.2, 0.4}, "beam"));
  testing::stepTimes(world, 3 * kStepsPerSecond);
  EXPECT_GT(tilt(world.poseOf("beam")->pose.rot), 20);
}

// A post stood on one bottom edge, leaning by an angle short of or past its balance (where its centre of
// mass is right above that edge): short of it, it rocks back and rests on its face; past it, it falls.
TEST(Stacking, APostShortOfItsBalanceRocksBackOntoItsFace) {
  constexpr double kWidth = 0.3;
  constexpr double kHeight = 1.2;
  const double balance = std::atan(kWidth / kHeight) * 180 / std::numbers::pi;
  struct Case {
    double lean;  // degrees from upright
    bool falls;
  };
  for (const Case& c : {Case{balance - 6, false}, Case{balance - 3, false}, Case{balance - 1.5, false},
                        Case{balance + 3, true}}) {
    SCOPED_TRACE(c.lean);
    const double angle = c.lean * std::numbers::pi / 180;
    // Turned about z so that its +x bottom edge stays on the ground.
    const Quat turn{0, 0, std::sin(angle / 2), std::cos(angle / 2)};
    const double y = kWidth / 2 * std::sin(angle) + kHeight / 2 * std::cos(angle) + 0.0005;
    const double x = -(kHeight / 2 * std::sin(angle) - kWidth / 2 * std::cos(angle));
    Piece post = concrete(Shape::block, {x, y, 0}, {kWidth, kHeight, kWidth}, "post");
    post.rotation = turn;
    PhysicsWorld world;
    world.add(post);
    testing::stepTimes(world, 6 * kStepsPerSecond);
    const Piece now = world.core().read(*world.core().find("post"));
    if (c.falls) {
      EXPECT_GT(tilt(now.rotation), 60);
    } else {
      EXPECT_LT(tilt(now.rotation), 1);
    }
  }
}

// A block set sliding over the ground stays on its face all the way: its centre never dips below its
// resting height by more than the contacts' own give (it used to rock onto its edges every other step).
TEST(Stacking, ABlockSlidingOverTheGroundStaysOnItsFace) {
  for (double speed : {1.0, 3.0, 6.0}) {
    SCOPED_TRACE(speed);
    PhysicsWorld world;
    Piece block = concrete(Shape::block, {0, 0.2751, 0}, {1.45, 0.55, 0.83}, "block");
    block.linear = {speed, 0, 0};
    world.add(block);
    double lowest = 1;
    for (int step = 0; step < 2 * kStepsPerSecond; ++step) {
      world.step();
      lowest = std::min(lowest, world.poseOf("block")->pose.pos.y);
    }
    EXPECT_GT(lowest, 0.275 - 0.0005);
  }
}

}  // namespace
}  // namespace molvar
