/*
 * Drives a CameraRig through its inputs and checks where the camera and the orbit target end up.
 * Tests press keys, drag, scroll or pinch and then call frame() with a fixed step, because orbit
 * input, flight and glides take effect over frames and not in the input call itself. Orbit, cinema
 * and debris views turn about a shared target, while free flight moves the camera and leaves that
 * target alone until the mode changes back. The later cases add limits: the world's bounds, the
 * range of orbit distances and the room of a hall, which must hold whatever the input.
 */
#include "render/logic/camera_rig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "render/logic/stage_layout.h"

namespace molvar {
namespace {

constexpr double kFrame = 1.0 / 60;

// The tolerance applies to each component separately, not to the distance between the points.
void expectNear(const Vec3& got, const Vec3& expected, double tolerance = 1e-6) {
  EXPECT_NEAR(got.x, expected.x, tolerance);
  EXPECT_NEAR(got.y, expected.y, tolerance);
  EXPECT_NEAR(got.z, expected.z, tolerance);
}

class CameraRigTest : public ::testing::Test {
 protected:
  // Drags are measured against the viewport height, so the expected angles below count on 600
  // pixels.
  CameraRigTest() { rig.setViewport(800, 600); }

  // Puts the camera at a known place without going through the inputs. Free mode is set first, so
  // that no orbit around the target decides where the camera looks.
  void placeFree(const Vec3& position, const Vec3& lookAt) {
    rig.setMode(CameraMode::free);
    rig.camera().position = position;
    rig.camera().lookAt(lookAt);
  }

  CameraRig rig;
};

TEST_F(CameraRigTest, StartsAtTheDefaultView) {
  EXPECT_EQ(rig.mode(), CameraMode::orbit);
  expectNear(rig.camera().position, {10.2, 6.5, 15.5});
  expectNear(rig.orbit().target, {0, 2.42, 0});
  const SceneCamera view = rig.read();
  EXPECT_EQ(view.mode, CameraMode::orbit);
  expectNear(view.position, defaultCamera().position);
  expectNear(view.target, defaultCamera().target);
  // The viewing direction is checked as well as the position, because a camera in the right place
  // could still be turned away from its target.
  expectNear(rig.camera().viewDirection(), glm::normalize(Vec3(0, 2.42, 0) - Vec3(10.2, 6.5, 15.5)));
}

TEST_F(CameraRigTest, JoltNeedsShakeOnAndMotionNotReduced) {
  // The first jolt is refused because shaking is off, the second because reduced motion overrides
  // the setting. Both must leave the shake at exactly 0.
  rig.jolt(100);
  EXPECT_EQ(rig.shake(), 0);
  rig.shakeEnabled = true;
  rig.reduced = true;
  rig.jolt(100);
  EXPECT_EQ(rig.shake(), 0);
  rig.reduced = false;
  struct Case {
    double power;
    double amplitude;
  };
  // The amplitude is 0.0025 per unit of power, capped at 0.11: power 10 gives 0.025, and 44 is
  // just where the cap is reached, so 100 gives no more. The order matters, since 4 follows a
  // stronger shake and must still replace it.
  for (const Case c : {Case{10, 0.025}, Case{100, 0.11}, Case{44, 0.11}, Case{4, 0.01}}) {
    SCOPED_TRACE(c.power);
    rig.jolt(c.power);  // replaces, also a larger shake still decaying
    EXPECT_NEAR(rig.shake(), c.amplitude, 1e-12);
  }
}

TEST_F(CameraRigTest, ShakeDecaysAndNeverReachesTheStoredCamera) {
  rig.shakeEnabled = true;
  rig.jolt(100);
  const SceneCamera before = rig.read();
  {
    // The shake moves the camera just for the lifetime of the scope. Once the scope has closed,
    // the view that is read and stored must be exactly the old one, or each shaken frame would
    // push the camera a little further.
    ShakeScope scope(rig);
    EXPECT_NE(rig.camera().position, before.position);
  }
  EXPECT_EQ(rig.read().position, before.position);
  for (int i = 0; i < 25; ++i) rig.frame(kFrame);  // about 0.42 s
  // After 25 frames just over one percent of the first amplitude may be left: 0.11 * 0.011 is
  // about 0.0012.
  EXPECT_LT(rig.shake(), 0.11 * 0.011);
}

TEST_F(CameraRigTest, SetModeToTheSameModeDoesNothing) {
  placeFree({0, 3, 0}, {0, 3, -5});
  rig.keyDown("KeyW");
  rig.pointerPress(PointerButton::right, false);
  EXPECT_TRUE(rig.freeLookDragging());
  // Setting the mode that is already active must not end a drag in progress, as a real change of
  // mode might.
  rig.setMode(CameraMode::free);
  EXPECT_TRUE(rig.freeLookDragging());
}

TEST_F(CameraRigTest, OrbitingTooCloseMovesTheTargetAhead) {
  placeFree({1, 2, 0.5}, {1, 2, -5});
  // Half a unit is nearer than an orbit may come. The camera is left where it is and the target is
  // moved to 4 units ahead along the view, so switching modes causes no jump.
  rig.camera().position = rig.orbit().target + Vec3(0, 0, 0.5);
  rig.camera().lookAt(rig.camera().position + Vec3(0, 0, -1));
  const Vec3 position = rig.camera().position;
  rig.setMode(CameraMode::orbit);
  expectNear(rig.orbit().target, position + Vec3(0, 0, -4));
}

TEST_F(CameraRigTest, FreeFlightLeavesTheOrbitTargetAndOrbitTurnsBackToIt) {
  const Vec3 target = rig.orbit().target;
  placeFree({3, 4, 6}, {3, 4, 0});
  rig.keyDown("KeyW");
  // Half a second of flight towards -z, enough to show that the camera moved while the orbit
  // target stayed.
  for (int i = 0; i < 30; ++i) rig.frame(kFrame);
  rig.keyUp("KeyW");
  EXPECT_LT(rig.camera().position.z, 6);
  expectNear(rig.orbit().target, target);
  rig.setMode(CameraMode::orbit);
  expectNear(rig.orbit().target, target);
  // The turn back to the target happens in the first orbit frame, not in setMode() itself.
  rig.frame(kFrame);
  expectNear(rig.camera().viewDirection(), glm::normalize(target - rig.camera().position));
}

TEST_F(CameraRigTest, FreeFlightStaysInsideItsBox) {
  struct Case {
    const char* key;
    Vec3 start;
    Vec3 look;
    int axis;
    double limit;
  };
  // The axis is an index into the position: 0 for x, 1 for y, 2 for z. Each start lies short of
  // the limit it flies towards, so arriving exactly there shows that the box stopped the camera.
  const Case cases[] = {
      {"KeyQ", {0, 1, 0}, {0, 1, -5}, 1, 0.25},
      {"KeyE", {0, 50, 0}, {0, 50, -5}, 1, 55},
      {"KeyW", {0, 2, -50}, {0, 2, -60}, 2, -60},
      {"KeyD", {50, 2, 0}, {50, 2, -5}, 0, 60},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    placeFree(c.start, c.look);
    rig.keyDown(c.key);
    rig.keyDown("ShiftLeft");
    // Ten seconds with the faster key held are enough to reach the limit and then go on pressing
    // against it.
    for (int i = 0; i < 600; ++i) rig.frame(kFrame);
    rig.keyUp(c.key);
    rig.keyUp("ShiftLeft");
    EXPECT_NEAR(rig.camera().position[c.axis], c.limit, 1e-9);
  }
}

TEST_F(CameraRigTest, KeysFromEditableFieldsAndAfterFocusLossAreIgnored) {
  placeFree({0, 2, 0}, {0, 2, -5});
  // The second argument marks a key typed into a text field; it must not start a flight while
  // somebody is writing.
  rig.keyDown("KeyW", true);
  rig.frame(kFrame);
  expectNear(rig.camera().position, {0, 2, 0});
  rig.keyDown("KeyW");
  // The release of a key may never arrive once the window has lost focus, so keys held at that
  // moment are dropped. Without that the camera would fly on by itself.
  rig.focusLost();
  rig.frame(kFrame);
  expectNear(rig.camera().position, {0, 2, 0});
}

TEST_F(CameraRigTest, LookAtFromFixedGlidesInOrbitMode) {
  rig.setMode(CameraMode::fixed);
  rig.lookAt({2, 1, -1});
  rig.frame(kFrame);
  EXPECT_EQ(rig.mode(), CameraMode::orbit);
  EXPECT_TRUE(rig.glideTarget());
  // Four seconds are more than the glide needs. It ends when it is close enough, not at the exact
  // point, which is why the tolerance is 0.011.
  for (int i = 0; i < 240; ++i) rig.frame(kFrame);
  EXPECT_FALSE(rig.glideTarget());
  expectNear(rig.orbit().target, {2, 1, -1}, 0.011);
}

TEST_F(CameraRigTest, ReducedMotionGlidesInOneFrameAndCinemaDoesNotCircle) {
  rig.reduced = true;
  rig.lookAt({1, 1, 1});
  rig.frame(kFrame);
  EXPECT_FALSE(rig.glideTarget());
  expectNear(rig.orbit().target, {1, 1, 1});
  rig.setMode(CameraMode::cinema);
  const Vec3 offset = rig.camera().position - rig.orbit().target;
  // A step of a whole second would turn the circling camera by a clearly visible angle, so an
  // unchanged offset shows that it stands still.
  rig.frame(1);
  expectNear(rig.camera().position - rig.orbit().target, offset);
  // Following the debris goes on under reduced motion: the target at x = 1 must start to move
  // towards 3.
  rig.frame(kFrame, Vec3(3, 1, 1));
  EXPECT_GT(rig.orbit().target.x, 1);
}

TEST_F(CameraRigTest, CinemaCirclesClockwiseSeenFromAbove) {
  rig.setMode(CameraMode::cinema);
  const Vec3 before = rig.camera().position - rig.orbit().target;
  rig.frame(1);
  const Vec3 after = rig.camera().position - rig.orbit().target;
  // The azimuth is measured from +z towards +x, so a negative change is clockwise from above. One
  // second turns it by 0.084 rad, with the distance unchanged.
  EXPECT_NEAR(std::atan2(after.x, after.z) - std::atan2(before.x, before.z), -0.084, 1e-9);
  EXPECT_NEAR(glm::length(after), glm::length(before), 1e-9);
}

TEST_F(CameraRigTest, DebrisFollowsAndPullsInWithoutFollowOnlyLooks) {
  rig.setMode(CameraMode::debris);
  const Vec3 position = rig.camera().position;
  // Without a point to follow, the debris camera stays where it is.
  rig.frame(kFrame);
  expectNear(rig.camera().position, position);
  for (int i = 0; i < 600; ++i) rig.frame(kFrame, Vec3(4, 0.5, 2));
  expectNear(rig.orbit().target, {4, 0.5, 2}, 1e-3);
  // After ten seconds the camera has been drawn in from its starting distance to 3.5 from the
  // debris.
  EXPECT_NEAR(glm::length(rig.camera().position - rig.orbit().target), 3.5, 1e-3);
}

TEST_F(CameraRigTest, ReadStoresTheOrbitTargetOrAPointAhead) {
  EXPECT_EQ(rig.read().target, rig.orbit().target);
  placeFree({0, 2, 0}, {0, 2, -1});
  const SceneCamera view = rig.read();
  EXPECT_EQ(view.mode, CameraMode::free);
  // In free flight there is no target to store, so a point 6 units ahead stands for it: from z = 0
  // looking along -z that is z = -6.
  expectNear(view.target, {0, 2, -6});
}

TEST_F(CameraRigTest, RestoreBringsAViewInsideTheOrbitLimits) {
  struct Case {
    const char* name;
    SceneCamera view;
    double distance;
  };
  // Both views are level with their target, which is lower than the orbit allows, and one distance
  // lies on each side of the range: 1 is raised to 1.6 and 60 is cut to 48.
  const Case cases[] = {
      {"too close", {{0, 1, 1}, {0, 1, 0}, CameraMode::orbit}, 1.6},
      {"too far", {{0, 1, 60}, {0, 1, 0}, CameraMode::fixed}, 48},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    rig.restore(c.view);
    EXPECT_EQ(rig.mode(), c.view.mode);
    const Vec3 offset = rig.camera().position - c.view.target;
    EXPECT_NEAR(glm::length(offset), c.distance, 1e-9);
    // The view stays on its azimuth, lifted just above the target's horizon.
    EXPECT_NEAR(std::atan2(offset.x, offset.z), 0, 1e-9);
    EXPECT_NEAR(std::acos(offset.y / glm::length(offset)), OrbitControl::kMaxPolar, 1e-9);
  }
  rig.setMode(CameraMode::orbit);
  // Resetting goes back to the view restored last, including its mode, and not to the built-in
  // default.
  rig.reset();
  EXPECT_EQ(rig.mode(), CameraMode::fixed);
}

TEST_F(CameraRigTest, RightDragRotatesInOrbitAndLooksAroundInFree) {
  const Vec3 start = rig.camera().position;
  rig.pointerPress(PointerButton::right, false);
  // The same button turns the orbit here, so it must not count as looking around.
  EXPECT_FALSE(rig.freeLookDragging());
  rig.pointerMove(60, 0);
  rig.pointerRelease();
  // The rotation is damped and spreads over many frames; measured right after the drag, the angle
  // would be too small.
  for (int i = 0; i < 120; ++i) rig.frame(kFrame);
  const Vec3 before = start - rig.orbit().target;
  const Vec3 after = rig.camera().position - rig.orbit().target;
  // 60 px of 600 at sensitivity 0.8 turns the azimuth by 2π × 0.8 / 10, almost all of it after 2 s.
  EXPECT_NEAR(std::atan2(after.x, after.z) - std::atan2(before.x, before.z), -2 * M_PI * 0.08, 1e-3);

  placeFree({0, 2, 0}, {0, 2, -1});
  const Vec3 target = rig.orbit().target;
  rig.pointerPress(PointerButton::right, false);
  rig.pointerMove(100, 0);
  EXPECT_LT(rig.camera().viewDirection().x, 0 + 1);
  EXPECT_GT(rig.camera().viewDirection().x, 0);  // pointer right turns the view right
  rig.pointerMove(0, 10000);
  // The huge downward drag stops at a pitch of -1.48 rad, just short of straight down, so the view
  // cannot tip over.
  EXPECT_NEAR(eulerYxz(rig.camera().orientation).pitch, -1.48, 1e-9);
  expectNear(rig.orbit().target, target);
}

TEST_F(CameraRigTest, NavigationOffDisablesOrbitInput) {
  rig.setNavigation(false);
  EXPECT_FALSE(rig.orbit().enabled);
  const Vec3 position = rig.camera().position;
  rig.pointerPress(PointerButton::right, false);
  rig.pointerMove(100, 50);
  rig.wheel(-300);
  // A frame has to pass before the check, since input that was wrongly accepted would show only
  // there.
  rig.frame(kFrame);
  expectNear(rig.camera().position, position);
  rig.setNavigation(true);
  EXPECT_TRUE(rig.orbit().enabled);
}

TEST_F(CameraRigTest, WheelDolliesByTheSensitivityPower) {
  const double before = glm::length(rig.camera().position - rig.orbit().target);
  rig.wheel(-100);  // away from the user: nearer
  rig.frame(kFrame);
  const double after = glm::length(rig.camera().position - rig.orbit().target);
  // One notch multiplies the distance by 0.95 raised to the sensitivity of 0.8, about 0.960.
  EXPECT_NEAR(after / before, std::pow(0.95, 0.8), 1e-9);
}

TEST_F(CameraRigTest, TouchRotatesWithOneFingerAndPinchesWithTwo) {
  const double before = glm::length(rig.camera().position - rig.orbit().target);
  rig.touchPinch(2, 0, 0);  // fingers twice as far apart
  rig.frame(kFrame);
  // Doubling the finger distance halves the orbit distance before sensitivity is applied: 0.5^0.8
  // is about 0.574.
  EXPECT_NEAR(glm::length(rig.camera().position - rig.orbit().target) / before, std::pow(0.5, 0.8), 1e-9);
  const Vec3 offset = rig.camera().position - rig.orbit().target;
  rig.touchRotate(60, 0);
  for (int i = 0; i < 120; ++i) rig.frame(kFrame);
  const Vec3 turned = rig.camera().position - rig.orbit().target;
  // 60 pixels should turn by about 0.50 rad as with the mouse; the bound of 0.4 leaves room for
  // damping and still rules out a much weaker turn.
  EXPECT_LT(std::atan2(turned.x, turned.z), std::atan2(offset.x, offset.z) - 0.4);
  rig.setNavigation(false);
  const Vec3 position = rig.camera().position;
  rig.touchPinch(0.5, 30, 30);
  rig.touchRotate(50, 50);
  rig.frame(kFrame);
  expectNear(rig.camera().position, position);
}

TEST_F(CameraRigTest, QAndETurnTheOrbitAtASteadyRate) {
  rig.keyDown("KeyE");
  // Five seconds let the damped rotation reach its steady speed; the following 60 frames then
  // measure exactly one second of it.
  for (int i = 0; i < 300; ++i) rig.frame(kFrame);
  const Vec3 a = rig.camera().position - rig.orbit().target;
  for (int i = 0; i < 60; ++i) rig.frame(kFrame);
  const Vec3 b = rig.camera().position - rig.orbit().target;
  double turned = std::atan2(b.x, b.z) - std::atan2(a.x, a.z);
  // The azimuth jumps from π to -π. Going from 3.0 by 0.75 gives about -2.533, a difference of
  // -5.533, and adding 2π brings back 0.75.
  if (turned < -M_PI) turned += 2 * M_PI;
  EXPECT_NEAR(turned, 0.75, 0.01);
}

TEST_F(CameraRigTest, PanAndFollowKeepTheTargetInsideTheWorld) {
  rig.pointerPress(PointerButton::middle, false);
  for (int i = 0; i < 400; ++i) {
    rig.pointerMove(-5000, 0);
    rig.frame(kFrame);
  }
  // The stored view is tested along with the live target, because a saved camera outside the world
  // would come back with the scene.
  const SceneCamera view = rig.read();
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_LE(std::abs(rig.orbit().target[axis]), CameraRig::kWorldLimit);
    EXPECT_LE(std::abs(view.position[axis]), CameraRig::kWorldLimit);
  }
  rig.setMode(CameraMode::debris);
  // The debris lies far outside the world, and following it must still stop at the limit.
  for (int i = 0; i < 400; ++i) rig.frame(kFrame, Vec3(1e6, 0, 0));
  EXPECT_LE(rig.orbit().target.x, CameraRig::kWorldLimit);
}

// In the hall every way of moving the camera, pushed as far as it goes, leaves it inside the hall's room
// (never over the roof, behind a wall or out past the roof's end) and still looking at its target; the
// stored views of the scenarios are already inside and stay as they are.
TEST_F(CameraRigTest, InTheHallTheCameraNeverLeavesItsRoom) {
  const std::optional<CameraRoom> room = cameraRoom(Environment::industrial);
  ASSERT_TRUE(room);
  rig.setRoom(room);
  expectNear(rig.camera().position, defaultCamera().position);
  const SceneCamera stored{{10, 8, 13}, {0, 0.45, 0}, CameraMode::orbit};
  rig.restore(stored);
  expectNear(rig.camera().position, stored.position);

  const auto inside = [&](const Vec3& p) {
    // Clamped positions lie right on the walls, where rounding may put them a hair outside.
    const double slack = 1e-9;
    return p.x >= room->min.x - slack && p.y >= room->min.y - slack && p.z >= room->min.z - slack &&
           p.x <= room->max.x + slack && p.y <= room->max.y + slack && p.z <= room->max.z + slack;
  };
  struct Case {
    const char* name;
    // start runs once and leaves keys or buttons held; each adds input before every frame, for
    // movements that change direction halfway, at frame 300.
    std::function<void(CameraRig&)> start;
    std::function<void(CameraRig&, int)> each;  // before each frame
    bool looksAtTarget;
  };
  // 40 notches outward are far more than the range of distances holds, so the orbit is pushing
  // against its limit.
  const auto zoomOut = [](CameraRig& r) {
    for (int i = 0; i < 40; ++i) r.wheel(300);
  };
  const Case cases[] = {
      {"dolly out and circle",
       [&](CameraRig& r) {
         zoomOut(r);
         r.keyDown("KeyE");
       },
       [](CameraRig&, int) {}, true},
      {"dolly out, over the top and down to the horizon",
       [&](CameraRig& r) {
         zoomOut(r);
         r.pointerPress(PointerButton::right, false);
       },
       [](CameraRig& r, int i) { r.pointerMove(37, i < 300 ? -40 : 40); }, true},
      {"pan far away", [](CameraRig& r) { r.pointerPress(PointerButton::middle, false); },
       [](CameraRig& r, int i) { r.pointerMove(i < 300 ? -900 : 0, i < 300 ? 0 : 900); }, true},
      {"fly through the side wall and up through the roof",
       [](CameraRig& r) {
         r.setMode(CameraMode::free);
         r.keyDown("ShiftLeft");
         r.keyDown("KeyA");
         r.keyDown("KeyE");
       },
       [](CameraRig&, int) {}, false},
      {"fly backwards out of the open front",
       [](CameraRig& r) {
         r.setMode(CameraMode::free);
         r.keyDown("ShiftLeft");
         r.keyDown("KeyS");
       },
       [](CameraRig&, int) {}, false},
      {"follow debris thrown far past the back wall", [](CameraRig& r) { r.setMode(CameraMode::debris); },
       [](CameraRig&, int) {}, true},
      {"circle in cinema mode from far out",
       [&](CameraRig& r) {
         zoomOut(r);
         for (int i = 0; i < 200; ++i) r.frame(kFrame);
         r.setMode(CameraMode::cinema);
       },
       [](CameraRig&, int) {}, true},
      {"a stored view from far outside",
       [](CameraRig& r) {
         r.restore({{-30, 40, -60}, {0, 1, 0}, CameraMode::orbit});
       },
       [](CameraRig&, int) {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Returns to the view restored above, so that each case starts from the same place inside the
    // room.
    rig.reset();
    c.start(rig);
    for (int i = 0; i < 600; ++i) {
      c.each(rig, i);
      // All cases get the same debris point, far behind the hall, so modes that follow it are
      // pulled against the back wall.
      rig.frame(kFrame, Vec3(-8, 0.3, -90));
      if (!inside(rig.camera().position)) {
        ADD_FAILURE() << "frame " << i << " at " << rig.camera().position.x << " " << rig.camera().position.y
                      << " " << rig.camera().position.z;
        // Stops at the first frame outside, which is the one worth reporting; the remaining frames
        // would repeat the message.
        break;
      }
    }
    EXPECT_TRUE(inside(rig.read().position));
    if (c.looksAtTarget) {
      // The room limits where the camera may stand, not what it looks at, so a target lower than
      // the room's lowest camera height is accepted.
      EXPECT_TRUE(inside(rig.orbit().target) || rig.orbit().target.y < room->min.y);
      expectNear(rig.camera().viewDirection(), glm::normalize(rig.orbit().target - rig.camera().position),
                 1e-6);
    }
    // Held buttons and keys belong to the input and not to the view, so they are let go here;
    // otherwise they would drive the next case too.
    rig.pointerRelease();
    rig.focusLost();
    rig.setMode(CameraMode::orbit);
  }
}

// A camera outside the room when the hall comes (a scene saved on the quarry) comes in at once; on the
// quarry, open to its sky, the orbit reaches its full distance.
TEST_F(CameraRigTest, TheRoomComesWithTheStageAndTheQuarryHasNone) {
  EXPECT_FALSE(cameraRoom(Environment::outdoor));
  for (const Environment hall : {Environment::industrial, Environment::white, Environment::night})
    EXPECT_TRUE(cameraRoom(hall)) << keyOf(hall);
  // An empty room lifts the limit, leaving just the orbit's own distance range.
  rig.setRoom(cameraRoom(Environment::outdoor));
  for (int i = 0; i < 40; ++i) rig.wheel(300);
  for (int i = 0; i < 300; ++i) rig.frame(kFrame);
  EXPECT_NEAR(glm::length(rig.camera().position - rig.orbit().target), OrbitControl::kMaxDistance, 1e-6);
  // No frame runs between setting the room and the check, so the camera must be brought in by
  // setRoom() itself.
  rig.setRoom(cameraRoom(Environment::white));
  const CameraRoom room = *cameraRoom(Environment::white);
  EXPECT_TRUE(room.contains(rig.camera().position));
  EXPECT_LT(glm::length(rig.camera().position - rig.orbit().target), OrbitControl::kMaxDistance);
}

}  // namespace
}  // namespace molvar
