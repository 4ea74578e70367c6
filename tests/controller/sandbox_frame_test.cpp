// The frame loop: elapsed time, the frame cap, status pacing, idling, interpolation and the follow target.
#include <gtest/gtest.h>

#include <cmath>

#include "controller/controller_fixtures.h"

namespace molvar::testing {
namespace {

Preferences capped(int fps) {
  Preferences prefs = defaultPreferences();
  prefs.fps = fps;
  return prefs;
}

TEST(FrameLoop, TheFirstFrameAdvancesNothingAndDrawsWithNoElapsedTime) {
  ControllerRig rig(testScene());
  rig->play(true);
  rig.frames(1);
  EXPECT_EQ(rig->physics().steps(), 0);
  ASSERT_EQ(rig.view().draws.size(), 1u);
  EXPECT_EQ(rig.view().draws[0].frameDt, 0);
  EXPECT_EQ(rig->frameLoop().smoothFps(), 0);
  rig.frames(1);
  EXPECT_EQ(rig->physics().steps(), 1);
  EXPECT_NEAR(rig.view().draws[1].frameDt, 1.0 / 60, 1e-9);
  EXPECT_NEAR(rig->frameLoop().smoothFps(), 60, 1e-6);
}

// The cap keeps deadlines one interval apart, so a display whose rate is no multiple of the cap still
// draws the capped rate.
TEST(FrameLoop, TheFrameCapHoldsItsRateOnEveryDisplayRate) {
  struct Case {
    int fps;
    double hz;
    int drawn;  // of two seconds of display frames
  };
  const Case cases[] = {{30, 60, 60},  {60, 60, 120},  {30, 75, 60},  {60, 75, 120},
                        {30, 120, 60}, {60, 120, 120}, {30, 144, 60}, {60, 144, 120},
                        {0, 144, 288}, {0, 60, 120},   {60, 50, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.fps << " fps on " << c.hz << " Hz");
    ControllerRig rig(testScene(), capped(c.fps));
    rig.frames(static_cast<int>(2 * c.hz), 1000 / c.hz);
    EXPECT_NEAR(static_cast<double>(rig->drawnFrames()), c.drawn, 1);
  }
}

// A slow display still keeps the simulation at real time, and the read-out shows the rate drawn.
TEST(FrameLoop, TheSimulationKeepsRealTimeAtAFewFramesASecond) {
  struct Case {
    double fps;
    double rate;
  };
  const Case cases[] = {{3, 1}, {5, 1}, {4, 2}, {60, 0.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.fps << " FPS at " << c.rate << "x");
    ControllerRig rig(testScene());
    rig->play(true);
    rig->setRate(c.rate);
    rig.frames(1);
    rig.frames(static_cast<int>(4 * c.fps), 1000 / c.fps);  // four seconds
    EXPECT_GE(rig->physics().time(), 0.97 * 4 * c.rate);
    EXPECT_NEAR(rig->frameLoop().smoothFps(), c.fps, 0.01 * c.fps);
    EXPECT_FALSE(rig.statuses.back().behind);
    EXPECT_NEAR(rig.statuses.back().realRate, c.rate, 0.05 * c.rate);
  }
}

// When even the budget of work per frame cannot step the scene, it slows and the status says by how much.
TEST(FrameLoop, AMachineTooSlowForTheSceneSlowsItAndSaysSo) {
  ControllerRig rig(testScene());
  PhysicsWorld& world = ControllerProbe::world(*rig);
  double clock = 0;
  long long seen = 0;
  world.setWorkClock([&] {
    clock += static_cast<double>(world.steps() - seen) * 0.02;  // 20 ms a step: two fit the budget
    seen = world.steps();
    return clock;
  });
  rig->play(true);
  rig.frames(1);
  rig.frames(12, 250);  // three seconds at 4 FPS, each frame owing 15 steps
  const SandboxStatus& status = rig.statuses.back();
  EXPECT_TRUE(status.behind);
  EXPECT_NEAR(status.realRate, 2 * 4 / 60.0, 0.02);
  EXPECT_EQ(status.rate, 1);
  rig->play(false);
  rig.frames(1);
  rig->play(true);
  EXPECT_FALSE(rig.statuses.back().behind);
}

TEST(FrameLoop, SkippedFramesStillAdvanceThePhysics) {
  ControllerRig rig(testScene(), capped(30));
  rig->play(true);
  rig.frames(61);
  EXPECT_EQ(rig->physics().steps(), 60);
  EXPECT_NEAR(static_cast<double>(rig->drawnFrames()), 31, 1);
}

TEST(FrameLoop, TheLoopPublishesAtMostEvery155Milliseconds) {
  ControllerRig rig(testScene());
  rig.statuses.clear();
  rig.frames(60);  // one second
  EXPECT_GE(rig.statuses.size(), 5u);
  EXPECT_LE(rig.statuses.size(), 7u);
}

TEST(FrameLoop, AHiddenWindowOrALostContextIdlesAndRestartsTheClock) {
  for (const bool lost : {false, true}) {
    SCOPED_TRACE(lost ? "lost context" : "hidden window");
    ControllerRig rig(testScene());
    rig->play(true);
    rig.frames(3);
    const long long steps = rig->physics().steps();
    const std::size_t draws = rig.view().draws.size();
    (lost ? rig.view().isLost : rig.host.isHidden) = true;
    rig.frames(30);
    EXPECT_EQ(rig->physics().steps(), steps);
    EXPECT_EQ(rig.view().draws.size(), draws);
    (lost ? rig.view().isLost : rig.host.isHidden) = false;
    rig.frames(1, 500);
    EXPECT_EQ(rig->physics().steps(), steps);  // the first frame back counts no elapsed time
    rig.frames(1);
    EXPECT_EQ(rig->physics().steps(), steps + 1);
  }
}

TEST(FrameLoop, MeshesTakeTheInterpolatedPoseOfTheirBodies) {
  ControllerRig rig(testScene());
  rig->play(true);
  rig.frames(1);
  rig.frames(1, 1000.0 / 60 * 1.5);  // one and a half steps: half a step left over
  const PiecePose b = *rig->physics().poseOf("b");
  const Vec3 expected = b.previous.pos + (b.pose.pos - b.previous.pos) * rig->physics().left() * 60.0;
  EXPECT_NEAR(rig.view().meshes["b"].placement.position.y, expected.y, 1e-6);
  EXPECT_LT(b.pose.pos.y, b.previous.pos.y);
}

TEST(FrameLoop, TheCameraFollowsThePrimaryPieceOrInDebrisModeTheLatestFragment) {
  ControllerRig rig(testScene());
  rig.frames(1);
  EXPECT_FALSE(rig.view().draws.back().follow.has_value());
  rig->setSelection({"b"});
  rig.frames(1);
  ASSERT_TRUE(rig.view().draws.back().follow.has_value());
  EXPECT_NEAR(rig.view().draws.back().follow->y, 2.4, 1e-4);

  rig->setSelection({});
  rig->setCamera(CameraMode::debris);
  rig.frames(1);
  EXPECT_FALSE(rig.view().draws.back().follow.has_value());
  ASSERT_TRUE(shatterPiece(*rig));
  ASSERT_TRUE(rig->lastDebris().has_value());
  rig.frames(1);
  ASSERT_TRUE(rig.view().draws.back().follow.has_value());
  EXPECT_EQ(*rig.view().draws.back().follow, rig->physics().poseOf(*rig->lastDebris())->pose.pos);
  rig->clearDebris();
  rig.frames(1);
  EXPECT_FALSE(rig.view().draws.back().follow.has_value());
}

TEST(FrameLoop, DustAdvancesBySimulatedTimeAndStopsWhilePaused) {
  ControllerRig rig(testScene());
  rig.frames(2);
  EXPECT_EQ(rig.view().draws.back().simDt, 0);
  rig->play(true);
  rig->setRate(0.25);
  rig.frames(2);
  EXPECT_NEAR(rig.view().draws.back().simDt, 0.25 / 60, 1e-9);
}

TEST(FrameLoop, TheLabModeShowsThePhysicsLines) {
  ControllerRig rig(testScene());
  rig->setMode(Mode::lab);
  rig.frames(10);
  EXPECT_TRUE(rig.view().debugShown);
  rig->setMode(Mode::sandbox);
  EXPECT_FALSE(rig.view().debugShown);
}

}  // namespace
}  // namespace molvar::testing
