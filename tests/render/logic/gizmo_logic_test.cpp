/*
 * Tests the maths of a gizmo that moves, turns and scales a selection about a pivot. A pointer ray
 * picks a handle, beginGizmoDrag records the grab or refuses it, and dragGizmo turns each later
 * ray into a new pivot pose. The drag object keeps state between those calls, so the result of a
 * rotation depends on the pointer positions that came before. followPivot then carries the pose
 * over to a member of the selection, and committedSize turns a scale into a bounded size.
 */
#include "render/logic/gizmo_logic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include <glm/geometric.hpp>

namespace molvar {
namespace {

void expectNear(const Vec3& got, const Vec3& expected, double tolerance = 1e-9) {
  EXPECT_NEAR(got.x, expected.x, tolerance);
  EXPECT_NEAR(got.y, expected.y, tolerance);
  EXPECT_NEAR(got.z, expected.z, tolerance);
}

// The two points must differ, because normalizing a zero vector gives no usable direction.
Ray rayThrough(const Vec3& from, const Vec3& to) { return {from, glm::normalize(to - from)}; }

// The angle of a rotation about a known unit axis, signed by that axis.
double angleAbout(const glm::dquat& rotation, const Vec3& axis) {
  // A unit quaternion holds the axis times sin(angle / 2) and, in w, cos(angle / 2), so atan2
  // gives the signed half angle. A turn of 0.3 is read as 2 * 0.15.
  return 2 * std::atan2(glm::dot(Vec3(rotation.x, rotation.y, rotation.z), axis), rotation.w);
}

TEST(SnapToStepTest, RoundsToTheNearestStepWithHalvesUpwards) {
  struct Case {
    double value;
    std::optional<double> step;
    double expected;
  };
  // A half goes towards positive infinity, not away from zero: 0.125 is half a step and becomes
  // 0.25, but -0.125 becomes 0, where std::round would give -0.25. 2.56 is 20.48 steps of 0.125,
  // so it lands on 20 steps, 2.5. A missing or zero step leaves the value as it is.
  const Case cases[] = {{0.37, 0.25, 0.25},
                        {0.125, 0.25, 0.25},
                        {-0.125, 0.25, 0},
                        {-0.13, 0.25, -0.25},
                        {0.3, std::numbers::pi / 12, std::numbers::pi / 12},
                        {1.3, std::nullopt, 1.3},
                        {1.3, 0.0, 1.3},
                        {2.56, 0.125, 2.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value);
    EXPECT_NEAR(snapToStep(c.value, c.step), c.expected, 1e-12);
  }
}

TEST(GizmoSnapsTest, SnapsOnlyWhileSnappingIsOn) {
  const GizmoSnaps on = gizmoSnaps(true);
  EXPECT_EQ(on.translation, 0.25);
  EXPECT_EQ(on.rotation, std::numbers::pi / 12);
  EXPECT_EQ(on.scale, 0.125);
  const GizmoSnaps off = gizmoSnaps(false);
  EXPECT_FALSE(off.translation || off.rotation || off.scale);
}

TEST(ClosestOnAxisTest, FindsWhereTheRayPassesTheAxis) {
  struct Case {
    const char* name;
    Ray ray;
    std::optional<double> along;
  };
  // The result is the signed distance from the axis origin (0, 1, 0) along +x, so meeting the axis
  // at (-2, 1, 0) gives -2. A ray parallel to the axis has no single closest point and gives no
  // value.
  const Case cases[] = {
      {"crossing straight down", {Vec3(3, 5, 0), Vec3(0, -1, 0)}, 3},
      {"passing above at a slant", rayThrough(Vec3(0, 4, 6), Vec3(-2, 1, 0)), -2},
      {"along the axis", {Vec3(0, 1, 0), Vec3(1, 0, 0)}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto along = closestOnAxis(c.ray, Vec3(0, 1, 0), Vec3(1, 0, 0));
    ASSERT_EQ(along.has_value(), c.along.has_value());
    if (along) {
      EXPECT_NEAR(*along, *c.along, 1e-9);
    }
  }
}

// Shares a camera and a pivot between the drag tests. The helpers read both at the time of the
// call, so a test can move the camera first, but a ray made earlier keeps the old viewpoint.
class GizmoDragTest : public ::testing::Test {
 protected:
  GizmoDragTest() {
    pivot.position = Vec3(1, 0.5, -1);
    camera.position = Vec3(4, 6, 9);
    camera.lookAt(pivot.position);
  }

  // Aiming at a world point that lies on the handle's axis or plane makes the drag find that same
  // point again, which keeps the expected values simple.
  Ray pointerAt(const Vec3& point) const { return rayThrough(camera.position, point); }

  std::optional<GizmoDrag> begin(GizmoMode mode, GizmoHandle handle, const Vec3& grab) const {
    return beginGizmoDrag(mode, handle, pivot, pointerAt(grab), camera.viewDirection());
  }

  PerspectiveCamera camera;
  PivotPose pivot;
};

TEST_F(GizmoDragTest, AnAxisDragMovesByTheProjectedDistanceAndSnaps) {
  auto drag = begin(GizmoMode::translate, GizmoHandle::x, pivot.position + Vec3(0.4, 0, 0));
  ASSERT_TRUE(drag);
  const Ray moved = pointerAt(pivot.position + Vec3(1.7, 0, 0));
  // Empty snaps leave the movement free. The pointer goes from 0.4 to 1.7 along x, and only the
  // difference of 1.3 counts, so the pivot does not jump to the pointer.
  auto pose = dragGizmo(*drag, moved, {});
  ASSERT_TRUE(pose);
  expectNear(pose->position, pivot.position + Vec3(1.3, 0, 0));
  // A pointer beside the axis moves the pivot only along it.
  pose = dragGizmo(*drag, pointerAt(pivot.position + Vec3(1.7, 0.8, 0.3)), {});
  ASSERT_TRUE(pose);
  EXPECT_DOUBLE_EQ(pose->position.y, pivot.position.y);
  EXPECT_DOUBLE_EQ(pose->position.z, pivot.position.z);
  // Snapped, the moved coordinate lands on the 0.25 m grid: 2.3 becomes 2.25.
  pose = dragGizmo(*drag, moved, gizmoSnaps(true));
  ASSERT_TRUE(pose);
  expectNear(pose->position, {2.25, 0.5, -1});
}

TEST_F(GizmoDragTest, APlaneDragFollowsThePointerInThePlane) {
  auto drag = begin(GizmoMode::translate, GizmoHandle::zx, pivot.position + Vec3(0.2, 0, 0.3));
  ASSERT_TRUE(drag);
  const auto pose = dragGizmo(*drag, pointerAt(pivot.position + Vec3(1, 0, 2)), {});
  ASSERT_TRUE(pose);
  // The grab offset is taken off in both directions of the plane: 1 - 0.2 = 0.8 along x and 2 -
  // 0.3 = 1.7 along z.
  expectNear(pose->position, pivot.position + Vec3(0.8, 0, 1.7));
}

TEST_F(GizmoDragTest, ARotationWindsPastHalfATurnAndSnaps) {
  auto drag = begin(GizmoMode::rotate, GizmoHandle::y, pivot.position + Vec3(1, 0, 0));
  ASSERT_TRUE(drag);
  std::optional<PivotPose> pose;
  // A right-handed turn about +y carries +x towards -z.
  for (const Vec3 step : {Vec3(0, 0, -1), Vec3(-1, 0, 0), Vec3(0, 0, 1), Vec3(1, 0, 0.1)}) {
    // Each call adds to drag->angle. The pointer must pass through these points in order, each
    // about a quarter turn on, since a step of half a turn or more would leave its direction
    // ambiguous.
    pose = dragGizmo(*drag, pointerAt(pivot.position + step), {});
    ASSERT_TRUE(pose);
  }
  // The last point lies atan(0.1) short of a full turn, so the sum is about 6.18. Its direction
  // alone could just as well be read as -0.1.
  EXPECT_NEAR(drag->angle, 2 * std::numbers::pi - std::atan(0.1), 1e-9);

  auto small = begin(GizmoMode::rotate, GizmoHandle::y, pivot.position + Vec3(1, 0, 0));
  ASSERT_TRUE(small);
  // This is +x turned by 0.3 about +y; z is negative because the turn is right-handed.
  const Vec3 turned(std::cos(0.3), 0, -std::sin(0.3));
  pose = dragGizmo(*small, pointerAt(pivot.position + turned), {});
  ASSERT_TRUE(pose);
  EXPECT_NEAR(angleAbout(pose->rotation, Vec3(0, 1, 0)), 0.3, 1e-9);
  expectNear(pose->position, pivot.position);
  // The pointer has not moved since the last call, so the turn is still 0.3. That is 1.15 steps of
  // 15 degrees, which snaps to one step.
  pose = dragGizmo(*small, pointerAt(pivot.position + turned), gizmoSnaps(true));
  ASSERT_TRUE(pose);
  EXPECT_NEAR(angleAbout(pose->rotation, Vec3(0, 1, 0)), std::numbers::pi / 12, 1e-9);
}

TEST_F(GizmoDragTest, ARingSeenEdgeOnTurnsByThePointerTravelAlongIt) {
  // Level with the pivot, the y ring is a line across the screen; moving the pointer right carries the
  // ring's near side to the right, which is a positive turn about +y.
  camera.position = pivot.position + Vec3(0, 0, 8);
  camera.lookAt(pivot.position);
  const double length = 1.2;
  auto drag = beginGizmoDrag(GizmoMode::rotate, GizmoHandle::y, pivot,
                             pointerAt(pivot.position + Vec3(0, 0, length)), camera.viewDirection(), length);
  ASSERT_TRUE(drag);
  EXPECT_TRUE(drag->edgeOn);
  // The grab ray also runs through the pivot, so at the pivot's depth the pointer travels from x =
  // 0 to 0.3. Divided by the ring's radius of 1.2, that is a turn of 0.25 radians.
  const auto pose = dragGizmo(*drag, pointerAt(pivot.position + Vec3(0.3, 0, 0)), {});
  ASSERT_TRUE(pose);
  EXPECT_NEAR(angleAbout(pose->rotation, Vec3(0, 1, 0)), 0.3 / length, 1e-9);
}

TEST_F(GizmoDragTest, AScaleDragScalesByTheShareOfTheGrabReach) {
  auto drag = begin(GizmoMode::scale, GizmoHandle::x, pivot.position + Vec3(1, 0, 0));
  ASSERT_TRUE(drag);
  // The grab was at distance 1 from the pivot, so the pointer's distance is itself the factor,
  // 2.56.
  auto pose = dragGizmo(*drag, pointerAt(pivot.position + Vec3(2.56, 0, 0)), {});
  ASSERT_TRUE(pose);
  expectNear(pose->scale, {2.56, 1, 1});
  pose = dragGizmo(*drag, pointerAt(pivot.position + Vec3(2.56, 0, 0)), gizmoSnaps(true));
  ASSERT_TRUE(pose);
  expectNear(pose->scale, {2.5, 1, 1});
  // Dragged back through the pivot, the piece keeps a thickness instead of turning inside out.
  pose = dragGizmo(*drag, pointerAt(pivot.position + Vec3(-1, 0, 0)), {});
  ASSERT_TRUE(pose);
  EXPECT_GT(pose->scale.x, 0);
  pose = dragGizmo(*drag, pointerAt(pivot.position + Vec3(-1, 0, 0)), gizmoSnaps(true));
  ASSERT_TRUE(pose);
  // Snapping must not round the thickness down to zero, so one step is the smallest snapped scale.
  EXPECT_DOUBLE_EQ(pose->scale.x, kScaleSnap);

  // The camera's right vector is perpendicular to the view, so the centre handle's reach grows
  // from 1 to 1.5 across the screen and applies to all three axes.
  auto uniform = begin(GizmoMode::scale, GizmoHandle::xyz, pivot.position + camera.right());
  ASSERT_TRUE(uniform);
  pose = dragGizmo(*uniform, pointerAt(pivot.position + 1.5 * camera.right()), {});
  ASSERT_TRUE(pose);
  expectNear(pose->scale, {1.5, 1.5, 1.5});
}

TEST_F(GizmoDragTest, RefusesHandlesThePointerCannotHold) {
  // Looking straight down the x axis, an x drag has no steady projection.
  camera.position = pivot.position + Vec3(8, 0, 0);
  camera.lookAt(pivot.position);
  EXPECT_FALSE(begin(GizmoMode::translate, GizmoHandle::x, pivot.position));
  // xy names a plane, while a rotation needs the single axis of a ring.
  EXPECT_FALSE(begin(GizmoMode::rotate, GizmoHandle::xy, pivot.position + Vec3(0, 1, 0)));
  // The factor is a share of the grab's reach, and a reach of zero leaves nothing to divide by.
  EXPECT_FALSE(begin(GizmoMode::scale, GizmoHandle::y, pivot.position));  // grabbed at the pivot
}

TEST(GizmoGroupTest, TheSelectionFollowsThePivotAsOneGroup) {
  const Vec3 center(2, 1, 0);
  PivotPose pivot;
  pivot.position = Vec3(3, 1, 0);  // moved 1 m along x
  pivot.rotation = glm::angleAxis(std::numbers::pi / 2, Vec3(0, 1, 0));
  pivot.scale = Vec3(2, 1, 1);
  const glm::dquat own = glm::angleAxis(0.4, Vec3(1, 0, 0));
  // The order matters: turning before scaling would give the offset (0, 0.5, -1), and the member
  // would end at z = -1 instead of -2.
  const PivotPose member = followPivot(pivot, center, center + Vec3(1, 0.5, 0), own);
  // The offset (1, 0.5, 0) doubles along x to (2, 0.5, 0), then turns a quarter to (0, 0.5, -2).
  expectNear(member.position, Vec3(3, 1.5, -2));
  const glm::dquat expected = pivot.rotation * own;
  // A quaternion and its negative describe the same rotation, so a dot product of -1 is a match
  // too.
  EXPECT_NEAR(std::abs(glm::dot(member.rotation, expected)), 1, 1e-12);
  expectNear(member.scale, pivot.scale);
}

TEST(GizmoGroupTest, ACommittedScaleKeepsEveryExtentWithinBounds) {
  struct Case {
    const char* name;
    Vec3 scale;
    Vec3 size;
  };
  // The factors apply to the size (1, 0.8, 0.6). 20 * 1 is held at 12, and 0.01 * 0.8 = 0.008 is
  // raised to 0.04. A factor that is NaN or infinite leaves its extent unchanged.
  const Case cases[] = {
      {"within", {1.5, 1, 0.5}, {1.5, 0.8, 0.3}},
      {"too large and too small", {20, 0.01, 1}, {12, 0.04, 0.6}},
      {"not a number", {std::nan(""), 1, INFINITY}, {1, 0.8, 0.6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expectNear(committedSize(Vec3(1, 0.8, 0.6), c.scale), c.size, 1e-12);
  }
}

TEST(GizmoHandleTest, KeepsOneSizeOnScreenAndPicksTheHandleUnderThePointer) {
  PerspectiveCamera camera;
  const Vec3 pivot(0, 1, 0);
  camera.position = pivot + Vec3(6, 4.5, 8);
  camera.lookAt(pivot);
  const double length = gizmoHandleLength(camera, pivot);
  // Twice the distance times tan(fov / 2) is the height visible at the pivot. The handle is a
  // fixed share of it, so doubling the distance doubles the length.
  EXPECT_NEAR(
      length,
      kGizmoSize * 0.25 * 2 * glm::length(Vec3(6, 4.5, 8)) * std::tan(glm::radians(camera.fovDegrees) / 2),
      1e-9);
  camera.position = pivot + 2.0 * Vec3(6, 4.5, 8);
  EXPECT_NEAR(gizmoHandleLength(camera, pivot), 2 * length, 1e-9);
  // The cases below use the length measured from here, so the camera has to come back first.
  camera.position = pivot + Vec3(6, 4.5, 8);

  struct Case {
    const char* name;
    GizmoMode mode;
    Vec3 aim;  // relative to the pivot, in handle lengths
    std::optional<GizmoHandle> handle;
  };
  // The point (ring, 0, ring) is at distance 1 from the pivot and midway between the x and z axes,
  // well away from where the y ring crosses the other two.
  const double ring = std::sqrt(0.5);
  const Case cases[] = {
      {"x arrow", GizmoMode::translate, {0.7, 0, 0}, GizmoHandle::x},
      {"y arrow", GizmoMode::scale, {0, 0.8, 0}, GizmoHandle::y},
      {"centre", GizmoMode::translate, {0, 0, 0}, GizmoHandle::xyz},
      {"zx square", GizmoMode::translate, {0.3, 0, 0.3}, GizmoHandle::zx},
      {"empty space", GizmoMode::translate, {0.7, 0.7, 0}, std::nullopt},
      {"y ring", GizmoMode::rotate, {ring, 0, ring}, GizmoHandle::y},
      {"inside the rings", GizmoMode::rotate, {0.1, 0.1, 0.1}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto handle =
        pickGizmoHandle(c.mode, rayThrough(camera.position, pivot + length * c.aim), pivot, length);
    EXPECT_EQ(handle, c.handle);
  }

  // Seen from its own plane the y ring is a line on screen, and still takes the pointer.
  const Vec3 level = pivot + Vec3(0, 0, 8);
  const Vec3 onRing = pivot + length * Vec3(0.5, 0, std::sqrt(0.75));
  EXPECT_EQ(pickGizmoHandle(GizmoMode::rotate, rayThrough(level, onRing), pivot, length), GizmoHandle::y);
}

}  // namespace
}  // namespace molvar
