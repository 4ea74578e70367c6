/*
 * Checks the geometry and strength rules behind the tools as plain functions, without a controller
 * or a physics world. Inputs are simple enough to work out by hand, and cases with no answer must
 * return an empty optional.
 */
#include "controller/tool_rules.h"

#include <gtest/gtest.h>

namespace molvar {
namespace {

TEST(GrabTarget, MeetsTheDragPlaneInsideTheGrabBox) {
  const Vec3 point{0, 1, 0};
  const Vec3 normal{0, 0, 1};
  // Starting at z = 10 and heading along -z, the ray meets the plane z = 0 at (2, 3, 0).
  const Ray ray{{2, 3, 10}, {0, 0, -1}};
  const auto target = grabTarget(point, normal, ray);
  ASSERT_TRUE(target);
  EXPECT_NEAR(target->x, 2, 1e-12);
  EXPECT_NEAR(target->y, 3, 1e-12);
  EXPECT_NEAR(target->z, 0, 1e-12);
}

TEST(GrabTarget, KeepsAFarDragInsideTheBox) {
  struct Case {
    const char* name;
    Ray ray;
    Vec3 expected;
  };
  const Vec3 point{0, 1, 0};
  const Vec3 normal{0, 0, 1};
  // The first ray meets the plane at (80, 60, 0), which is limited per axis to (20, 18, 0).
  for (const Case& c : {Case{"far right and high", {{80, 60, 10}, {0, 0, -1}}, {20, 18, 0}},
                        Case{"far left and under the floor", {{-80, -5, 10}, {0, 0, -1}}, {-20, 0.18, 0}}}) {
    SCOPED_TRACE(c.name);
    const auto target = grabTarget(point, normal, c.ray);
    ASSERT_TRUE(target);
    EXPECT_NEAR(target->x, c.expected.x, 1e-9);
    EXPECT_NEAR(target->y, c.expected.y, 1e-9);
    EXPECT_NEAR(target->z, c.expected.z, 1e-9);
  }
  // Depth is limited too: the plane lies at z = -100, but the target stops at -20.
  const auto clamped = grabTarget({0, 1, -100}, normal, {{0, 1, 10}, {0, 0, -1}});
  ASSERT_TRUE(clamped);
  EXPECT_DOUBLE_EQ(clamped->z, -20);
}

TEST(GrabTarget, LeavesTheTargetForARayAlongOrAwayFromThePlane) {
  const Vec3 point{0, 1, 0};
  const Vec3 normal{0, 0, 1};
  // This ray runs parallel to the plane; the next meets it only behind its origin.
  EXPECT_FALSE(grabTarget(point, normal, {{0, 1, 10}, {1, 0, 0}}));
  EXPECT_FALSE(grabTarget(point, normal, {{0, 1, 10}, {0, 0, 1}}));
}

TEST(ToolStrengths, FollowTheIntensity) {
  EXPECT_DOUBLE_EQ(pushFactor(0), 1);
  EXPECT_DOUBLE_EQ(pushFactor(1), 8);
  // The height is dropped before normalising: (3, -4, 0) becomes (3, 0, 0), then (1, 0, 0).
  // Straight down leaves no length to normalise.
  const auto heading = horizontalDirection({3, -4, 0});
  ASSERT_TRUE(heading);
  EXPECT_EQ(*heading, Vec3(1, 0, 0));
  EXPECT_FALSE(horizontalDirection({0, -1, 0}));
}

TEST(ScreenPoint, LandsWhereThePickRayComesFrom) {
  PerspectiveCamera camera;
  camera.position = {10, 6, 15};
  camera.aspect = 1280.0 / 720;
  camera.lookAt({0, 2, 0});
  const Vec3 target{1.5, 0.4, -2};
  const auto pixel = screenPoint(camera, target, 1280, 720);
  ASSERT_TRUE(pixel);
  const auto ndc = pointerNdc(pixel->x, pixel->y, 0, 0, 1280, 720);
  ASSERT_TRUE(ndc);
  const Ray ray = rayAt(camera, *ndc);
  const Vec3 toTarget = glm::normalize(target - ray.origin);
  // Both vectors have length 1, so a dot product of 1 means the same direction.
  EXPECT_NEAR(glm::dot(toTarget, ray.direction), 1, 1e-9);
  EXPECT_FALSE(screenPoint(camera, {20, 8, 30}, 1280, 720));  // behind the camera
}

}  // namespace
}  // namespace molvar
