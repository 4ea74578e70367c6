// What an impact sets off: dust, the camera jolt, and automatic slow motion with its restore.
#include <gtest/gtest.h>

#include "controller/controller_fixtures.h"

namespace molvar::testing {
namespace {

// Every impact made here has the same place and power, so two events differ only in whether
// something broke. The movement is left at its default, which counts as a hit.
ImpactEvent breaking(bool broken = true) {
  ImpactEvent event;
  event.position = {0, 1, 0};
  event.power = 12;
  event.broken = broken;
  return event;
}

// A break drops the rate to 0.25 when autoSlow is on. Shake is switched on explicitly, so the jolt
// does not depend on the default preferences.
Preferences slowing(bool autoSlow = true) {
  Preferences prefs = defaultPreferences();
  prefs.autoSlow = autoSlow;
  prefs.slow = 0.25;
  prefs.shake = true;
  return prefs;
}

TEST(ImpactFeedback, AnImpactRaisesDustAndJoltsTheCameraButAMovementSoundDoesNot) {
  ControllerRig rig(testScene(), slowing(false));
  ControllerProbe::listener(*rig).impact(breaking(false));
  EXPECT_EQ(rig.view().dust.size(), 1u);
  EXPECT_GT(rig.view().rig.shake(), 0);
  ImpactEvent rolling = breaking(false);
  rolling.movement = Movement::roll;
  ControllerProbe::listener(*rig).impact(rolling);
  // Still the one puff from the hit before: the rolling event added none.
  EXPECT_EQ(rig.view().dust.size(), 1u);
}

TEST(ImpactFeedback, SlowMotionStartsOnlyForABreakWhilePlayingAtFullRate) {
  struct Case {
    const char* name;
    bool autoSlow;
    bool broken;
    bool playing;
    double rate;
    bool starts;
  };
  // Each refused row changes exactly one condition of the first row, so a failure points at the
  // condition that was ignored. The double-rate row shows that any faster rate is not needed to be
  // exactly 1.
  const Case cases[] = {
      {"a qualifying break", true, true, true, 1, true}, {"at double rate", true, true, true, 2, true},
      {"autoSlow off", false, true, true, 1, false},     {"nothing broke", true, false, true, 1, false},
      {"paused", true, true, false, 1, false},           {"already slow", true, true, true, 0.5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ControllerRig rig(testScene(), slowing(c.autoSlow));
    // Playing state and rate are set before the impact, because they are judged at the moment it
    // arrives.
    rig->play(c.playing);
    rig->setRate(c.rate);
    ControllerProbe::listener(*rig).impact(breaking(c.broken));
    // An end time of 0 means that no slow motion is running.
    EXPECT_EQ(rig->frameLoop().slowUntil() != 0, c.starts);
    EXPECT_EQ(rig->physics().settings().rate, c.starts ? 0.25 : c.rate);
  }
}

TEST(ImpactFeedback, SlowMotionLasts2100MillisecondsThenRestoresTheRate) {
  ControllerRig rig(testScene(), slowing());
  rig->play(true);
  rig->setRate(2);
  rig.frames(1);
  ControllerProbe::listener(*rig).impact(breaking());
  EXPECT_EQ(rig->frameLoop().slowUntil(), rig.host.clock + 2100);
  // A second break during it neither extends it nor changes the rate to restore.
  rig.frames(60);
  ControllerProbe::listener(*rig).impact(breaking());
  EXPECT_EQ(rig->physics().settings().rate, 0.25);
  EXPECT_EQ(rig->live().speed, 0.25);  // the live document stores the slow rate
  rig.frames(65);                      // 2.08 s after the break
  EXPECT_EQ(rig->physics().settings().rate, 0.25);
  // At about 16.67 ms a frame, 60 + 65 + 2 frames come to roughly 2117 ms, just past the 2100 ms
  // limit.
  rig.frames(2);
  EXPECT_EQ(rig->physics().settings().rate, 2);
  EXPECT_EQ(rig->frameLoop().slowUntil(), 0);
}

TEST(ImpactFeedback, SetRateDuringSlowMotionKeepsTheNewRate) {
  ControllerRig rig(testScene(), slowing());
  rig->play(true);
  rig.frames(1);
  ControllerProbe::listener(*rig).impact(breaking());
  // Choosing a rate by hand has to drop the pending restore. Otherwise the rate from before the
  // break would return during the 200 frames below, which last about 3.3 s.
  rig->setRate(0.5);
  rig.frames(200);
  EXPECT_EQ(rig->physics().settings().rate, 0.5);
}

}  // namespace
}  // namespace molvar::testing
