#include <gtest/gtest.h>

#include "controller/controller_fixtures.h"

namespace molvar::testing {
namespace {

TEST(Construction, LoadsTheDocumentAndAsksForAFrame) {
  ControllerRig rig(testScene());
  ASSERT_TRUE(rig.controller);
  EXPECT_EQ(rig.view().meshes.size(), 3u);
  EXPECT_EQ(rig->liveVisuals().size(), 3u);
  EXPECT_TRUE(rig.host.pending);
  EXPECT_TRUE(rig.host.input.has_value());
  ASSERT_FALSE(rig.statuses.empty());
  EXPECT_EQ(rig.statuses.back().objects, 3);
  EXPECT_EQ(rig.statuses.back().name, "Test scene");
  EXPECT_FALSE(rig.statuses.back().playing);
}

TEST(Construction, AViewportThatCannotBeMadeLeavesNoController) {
  FakeHost host;
  host.failViewport = true;
  std::string error;
  int statuses = 0;
  const auto controller = SandboxController::create(
      host, testScene(), defaultPreferences(), [&](const SandboxStatus&) { ++statuses; }, [](std::string_view) {},
      error);
  EXPECT_FALSE(controller);
  EXPECT_EQ(error, "no drawing context");
  EXPECT_EQ(statuses, 0);
  EXPECT_FALSE(host.pending);
}

}  // namespace
}  // namespace molvar::testing
