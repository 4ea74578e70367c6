// The headless viewport that the soak, the controller's tests and its benchmarks share: a piece is placed
// and picked where the one interpolation rule puts it, whatever length or sign its stored rotation has.
#include "stage/headless/headless_viewport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include <glm/gtc/quaternion.hpp>

#include "controller/tool_rules.h"
#include "scene/pieces.h"
#include "scene/pose.h"

namespace molvar {
namespace {

constexpr double kWidth = 1280;
constexpr double kHeight = 720;

Quat turnAboutY(double radians, double length = 1) {
  const glm::dquat q = glm::angleAxis(radians, glm::dvec3(0, 1, 0));
  return {q.x * length, q.y * length, q.z * length, q.w * length};
}

// A bar three metres long along x, lying on its centre at the origin, seen from above and in front.
struct BarView {
  HeadlessViewport view{kWidth, kHeight};
  BarView() {
    SceneCamera camera;
    camera.position = {0, 9, 6};
    camera.target = {0, 0, 0};
    view.camera().restore(camera);
    PieceOverrides overrides;
    overrides.id = "bar";
    Piece bar = makePiece(Shape::block, {0, 0, 0}, overrides);
    bar.size = {3, 0.3, 0.3};
    view.add(bar, {{0, 0, 0}, {}}, std::nullopt);
  }
  // What a pointer over the bar's top face at this world point hits.
  std::optional<HitResult> pickAt(Vec3 point) {
    const auto pixel = screenPoint(view.camera().camera(), point, kWidth, kHeight);
    if (!pixel) return std::nullopt;
    return view.pick(pixel->x, pixel->y);
  }
};

TEST(HeadlessViewport, APieceIsPlacedAndPickedWhereTheInterpolatedTurnPutsIt) {
  const double quarter = std::numbers::pi / 2;
  struct Case {
    const char* name;
    Quat previous;
    Quat pose;
    double alpha;
  };
  const Case cases[] = {
      {"half-way through a quarter turn", {}, turnAboutY(quarter), 0.5},
      {"the same turn stored at three times its length", turnAboutY(0, 0.5), turnAboutY(quarter, 3), 0.5},
      {"the negated quaternion of the turn: the short way round", {}, turnAboutY(quarter, -1), 0.5},
      {"an eighth turn at the end of its step", {}, turnAboutY(quarter / 2), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BarView bar;
    const PiecePose piece{"bar", {{0, 0, 0}, c.pose}, {{0, 0, 0}, c.previous}};
    bar.view.matrix(piece, c.alpha);
    const auto placed = bar.view.meshPlacement("bar");
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed->rotation, interpolate(piece, c.alpha).rot);
    // Every case ends an eighth turn about +y from rest: the bar's +x end swings towards -z.
    const glm::dvec3 end = toGlm(placed->rotation) * glm::dvec3(1, 0, 0);
    EXPECT_NEAR(end.x, std::sqrt(0.5), 1e-9);
    EXPECT_NEAR(end.z, -std::sqrt(0.5), 1e-9);
    const double along = 1.2;  // metres from the centre, within the bar's half length of 1.5
    const auto onBar = bar.pickAt({along * end.x, 0.15, along * end.z});
    ASSERT_TRUE(onBar);
    EXPECT_EQ(onBar->id, "bar");
    EXPECT_FALSE(bar.pickAt({along * end.x, 0.15, -along * end.z}));  // the mirrored turn
    EXPECT_FALSE(bar.pickAt({along, 0.15, 0}));                       // the bar at rest
  }
}

TEST(HeadlessViewport, BooksFollowAddsMovesAndRemovals) {
  BarView bar;
  EXPECT_EQ(bar.view.meshes().size(), 1u);
  EXPECT_FALSE(bar.view.meshes().at("bar").shard);
  Piece other = *bar.view.meshPiece("bar");
  other.size = {1, 1, 1};
  bar.view.add(other, {{5, 0, 0}, {}}, std::nullopt);  // a second add for a live id is ignored
  EXPECT_EQ(bar.view.meshPiece("bar")->size, Vec3(3, 0.3, 0.3));
  EXPECT_EQ(bar.view.meshPlacement("bar")->position, Vec3(0, 0, 0));
  bar.view.placeMesh("bar", {{0, 0, 4}, {}, {1, 1, 1}});
  EXPECT_FALSE(bar.pickAt({1.2, 0.15, 0}));
  EXPECT_TRUE(bar.pickAt({1.2, 0.15, 4}));
  bar.view.remove("bar");
  EXPECT_FALSE(bar.view.meshPlacement("bar"));
  EXPECT_FALSE(bar.pickAt({1.2, 0.15, 4}));
}

}  // namespace
}  // namespace molvar
