// What a renderer can afford: the software rasterisers told apart from GPUs by their GL_RENDERER string,
// the preset each starts on, the samples and shadow taps of a frame, and the resolution governor's steps.
#include "render/logic/render_budget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace molvar {
namespace {

// The Radeon row is the trap: its driver string mentions LLVM too, so matching that word alone
// would take a GPU for software. Case must not matter, and an empty string counts as a GPU.
TEST(RenderBudget, TellsTheSoftwareRasterisersFromGpus) {
  struct Case {
    const char* renderer;
    bool software;
  };
  const std::vector<Case> cases = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Software Rasterizer (swrast)", true},
      {"LLVMPIPE", true},
      {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)", false},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"NVIDIA GeForce GTX 1060/PCIe/SSE2", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.renderer);
    EXPECT_EQ(isSoftwareRenderer(c.renderer), c.software);
  }
}

TEST(RenderBudget, TheUsersChoiceWinsAndOtherwiseTheRendererChooses) {
  Preferences prefs = defaultPreferences();
  // The default preset is present but not marked as chosen. That flag, not the stored quality,
  // decides whether the renderer may override it.
  EXPECT_FALSE(prefs.qualityChosen);
  EXPECT_EQ(effectiveQuality(prefs, true), Quality::economy);
  EXPECT_EQ(effectiveQuality(prefs, false), Quality::high) << "a GPU keeps the default";
  EXPECT_EQ(automaticQuality(true).reason, "qualityAutoSoftware");
  EXPECT_EQ(automaticQuality(false).reason, "qualityAutoHardware");
  // Both fields are set, since a quality without the flag would still be treated as a default.
  prefs.quality = Quality::ultra;
  prefs.qualityChosen = true;
  EXPECT_EQ(effectiveQuality(prefs, true), Quality::ultra);
  EXPECT_EQ(effectiveQuality(prefs, false), Quality::ultra);
}

TEST(RenderBudget, OnlyAGpuDrawingAtScreenResolutionMultisamples) {
  // Either of the first two flags brings the samples down to 1; with both off, the third argument
  // passes through unchanged.
  EXPECT_EQ(sceneSamples(false, false, 4), 4);
  EXPECT_EQ(sceneSamples(false, false, 2), 2);
  EXPECT_EQ(sceneSamples(false, true, 4), 1);
  EXPECT_EQ(sceneSamples(true, false, 4), 1);
  EXPECT_EQ(shadowTaps(false), kShadowTapsFull);
  EXPECT_LT(shadowTaps(true), kShadowTapsFull);
}

TEST(RenderBudget, TheGovernorStepsDownWhileFramesAreSlowAndBackUpWithRoom) {
  // Levels count downwards in resolution: 0 is full, and the last entry of kScales is the lowest.
  ResolutionGovernor governor;
  const double slow = 2 * ResolutionGovernor::kTargetSeconds;
  const double quick = 0.3 * ResolutionGovernor::kTargetSeconds;
  int changes = 0;
  // drawn reports whether the level changed. The 200 frames are more than enough to reach the last
  // level, where further slow frames change nothing, so the count of changes equals the level if
  // no step was skipped or reversed.
  for (int i = 0; i < 200; ++i) changes += governor.drawn(slow) ? 1 : 0;
  EXPECT_EQ(governor.level(), static_cast<int>(ResolutionGovernor::kScales.size()) - 1);
  EXPECT_EQ(changes, governor.level()) << "one step at a time";
  EXPECT_DOUBLE_EQ(governor.scale(), ResolutionGovernor::kScales.back());

  EXPECT_FALSE(governor.drawn(quick)) << "a step settles for a few frames before it moves";
  for (int i = 0; i < 200; ++i) governor.drawn(quick);
  EXPECT_EQ(governor.level(), 0);

  // Exactly on target lies between the limits for stepping down and up, so the level does not
  // drift.
  for (int i = 0; i < 200; ++i) governor.drawn(ResolutionGovernor::kTargetSeconds);
  EXPECT_EQ(governor.level(), 0) << "frames on target keep the resolution";
}

TEST(RenderBudget, AtRestTheGovernorDrawsAtFullResolution) {
  ResolutionGovernor governor;
  // Slow frames first, so that there is a lowered level for rest to undo.
  for (int i = 0; i < 20; ++i) governor.drawn(1);
  ASSERT_GT(governor.level(), 0);
  EXPECT_TRUE(governor.rest());
  EXPECT_DOUBLE_EQ(governor.scale(), 1);
  // The first call reported a change; now the level is already full, so a second one has nothing
  // to redraw for.
  EXPECT_FALSE(governor.rest());
  EXPECT_FALSE(governor.drawn(0)) << "no interval measured";
}

}  // namespace
}  // namespace molvar
