// Construction in its order, the physics callbacks, and disposal.
#include <gtest/gtest.h>

#include "controller/controller_fixtures.h"

namespace molvar::testing {
namespace {

// No frame has been delivered yet, so the meshes, the input subscription, the frame request and
// the first status all come from creation itself.
TEST(Construction, LoadsTheDocumentListensAndAsksForAFrame) {
  ControllerRig rig(testScene());
  ASSERT_TRUE(rig.controller);
  EXPECT_EQ(rig.view().meshes.size(), 3u);
  EXPECT_EQ(rig->liveVisuals().size(), 3u);
  EXPECT_TRUE(rig.host.pending);
  EXPECT_TRUE(rig.host.input.has_value());
  EXPECT_TRUE(rig.view().dragging);
  EXPECT_EQ(rig.view().environment, Environment::industrial);  // built although it is the default
  EXPECT_EQ(rig->start(), testScene());
  ASSERT_FALSE(rig.statuses.empty());
  const SandboxStatus& status = rig.statuses.back();
  EXPECT_EQ(status.objects, 3);
  // The slab is fixed, which leaves two of the three pieces dynamic.
  EXPECT_EQ(status.dynamic, 2);
  EXPECT_EQ(status.name, "Test scene");
  EXPECT_FALSE(status.playing);
  EXPECT_FALSE(status.snapshot);
}

// A failed creation passes on the host's error text and leaves nothing running: a frame or input
// handler left behind would call into a controller that does not exist.
TEST(Construction, AViewportThatCannotBeMadeLeavesNoController) {
  FakeHost host;
  host.failViewport = true;
  std::string error;
  int statuses = 0;
  const auto controller = SandboxController::create(
      host, testScene(), defaultPreferences(), [&](const SandboxStatus&) { ++statuses; },
      [](std::string_view) {}, error);
  EXPECT_FALSE(controller);
  EXPECT_EQ(error, "no drawing context");
  EXPECT_EQ(statuses, 0);
  EXPECT_FALSE(host.pending);
  EXPECT_FALSE(host.input.has_value());
}

TEST(Construction, LosingAndRegainingTheContextPublishesAtOnce) {
  ControllerRig rig(testScene());
  rig.view().isLost = true;
  // No frame is delivered between this call and the check, so the status must come straight from
  // the context callback.
  rig.view().contextChanged();
  EXPECT_TRUE(rig.statuses.back().lost);
  rig.view().isLost = false;
  rig.view().contextChanged();
  EXPECT_FALSE(rig.statuses.back().lost);
}

TEST(Construction, AFaultPausesAndRaisesInvalidPhysics) {
  ControllerRig rig(testScene());
  // Playing has to be on first, or the pause that the fault causes would not show.
  rig->play(true);
  ControllerProbe::listener(*rig).fault();
  EXPECT_FALSE(rig->physics().settings().playing);
  EXPECT_EQ(rig.alerts, std::vector<std::string>{"invalidPhysics"});
}

TEST(Construction, RemovedPiecesLoseTheirMeshAndLeaveTheSelection) {
  ControllerRig rig(testScene());
  rig->setSelection({"a", "b"});
  // Removed directly in the world, so the controller learns of it only through the physics
  // callback, and must clear the mesh, the visual and the selection entry itself.
  ControllerProbe::world(*rig).remove("a");
  EXPECT_FALSE(rig.view().meshes.contains("a"));
  EXPECT_FALSE(rig->liveVisuals().contains("a"));
  EXPECT_EQ(rig->selected().ids(), std::vector<std::string>{"b"});
}

TEST(Construction, DisposeStopsTheLoopAndTheInputAndReleasesTheViewport) {
  ControllerRig rig(testScene());
  // Copied before disposal, because cancelling the frame empties the host's pending slot and the
  // late call below needs the function.
  auto tick = rig.host.pending;
  rig->dispose();
  EXPECT_TRUE(rig->disposed());
  EXPECT_EQ(rig.host.cancelled, 1);
  EXPECT_FALSE(rig.host.input.has_value());
  EXPECT_FALSE(rig.view().dragging);
  EXPECT_TRUE(rig.view().disposed);
  // A frame that still arrives does nothing and asks for no other.
  const auto draws = rig.view().draws.size();
  tick(5000);
  EXPECT_EQ(rig.view().draws.size(), draws);
  EXPECT_FALSE(rig.host.pending);
}

}  // namespace
}  // namespace molvar::testing
