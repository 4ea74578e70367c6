/*
 * These tests fix which post passes a frame gets and how large its buffers are. planPost turns
 * preferences and camera mode into a plan of occlusion, blur and grade, and scaledBuffer sizes the
 * reduced occlusion buffer. captureSize and clipFrameSize compute the pixels of a still and of a
 * clip frame from the viewport, a pixel ratio and limits on the longer side. The tables list one
 * situation per row with its expected result.
 */
#include "render/logic/post_plan.h"

#include <gtest/gtest.h>

#include "render/logic/lighting.h"

namespace molvar {
namespace {

// Starts from the defaults so that the preferences not under test keep valid values.
Preferences prefsAt(Quality quality, bool reduced = false) {
  Preferences prefs = defaultPreferences();
  prefs.quality = quality;
  prefs.reduced = reduced;
  return prefs;
}

TEST(PlanPost, FollowsTheQualityTheCameraModeAndReducedMotion) {
  // The rows differ from each other in few inputs, so a failing one points at its cause. Blur and
  // grade both vanish with reduced motion at ultra, while occlusion, which doesn't move, stays.
  struct Case {
    const char* name;
    Quality quality;
    CameraMode mode;
    bool reduced;
    bool ao, bokeh, grade;
    double aoScale;
  };
  const Case cases[] = {
      {"economy draws direct", Quality::economy, CameraMode::cinema, false, false, false, false, 0.62},
      {"balanced draws direct", Quality::balanced, CameraMode::cinema, false, false, false, false, 0.62},
      {"high: occlusion only, no blur in cinema", Quality::high, CameraMode::cinema, false, true, false,
       false, 0.62},
      {"ultra orbit: occlusion and grade", Quality::ultra, CameraMode::orbit, false, true, false, true, 0.82},
      {"ultra cinema: everything", Quality::ultra, CameraMode::cinema, false, true, true, true, 0.82},
      {"ultra cinema, reduced: occlusion stays", Quality::ultra, CameraMode::cinema, true, true, false, false,
       0.82},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const PostPlan plan = planPost(prefsAt(c.quality, c.reduced), c.mode);
    EXPECT_EQ(plan.ao, c.ao);
    EXPECT_EQ(plan.bokeh, c.bokeh);
    EXPECT_EQ(plan.grade, c.grade);
    // The chain of passes is needed as soon as occlusion or blur is on; with neither, the frame is
    // drawn direct.
    EXPECT_EQ(plan.chain(), c.ao || c.bokeh);
    // The scale is filled in even where occlusion is off, as the economy and balanced rows show
    // with 0.62.
    EXPECT_DOUBLE_EQ(plan.aoScale, c.aoScale);
  }
  // Without preferences the plan falls back to drawing direct.
  EXPECT_FALSE(planPost(std::nullopt, CameraMode::cinema).chain());
}

TEST(ScaledBuffer, FloorsEachSideAndKeepsAtLeastOnePixel) {
  // 1280 × 0.62 = 793.6 and 720 × 0.62 = 446.4, both rounded down. A side of 1 would floor to 0,
  // which is no usable buffer, so it is held at 1.
  EXPECT_EQ(scaledBuffer({1280, 720}, kAoScaleHigh).width, 793);
  EXPECT_EQ(scaledBuffer({1280, 720}, kAoScaleHigh).height, 446);
  EXPECT_EQ(scaledBuffer({1, 1}, kAoScaleHigh).width, 1);
  EXPECT_EQ(scaledBuffer({1, 1}, kAoScaleHigh).height, 1);
}

TEST(CaptureSize, FollowsThePixelRatioWithinTheLongestSideAndTextureBounds) {
  // When a limit applies, both sides shrink by one factor to keep the aspect: 2560 × 1400 held to
  // 4096 gives a factor of 1.6 and a height of 2240. That is why its single and double rows agree.
  // A texture limit of 2048 on 1600 × 900 gives 1.28 and so 1152.
  struct Case {
    const char* name;
    int width, height;
    double device;
    Quality quality;
    int scale;
    int maxTexture;
    int expectedWidth, expectedHeight;
  };
  constexpr int kLarge = 16384;
  const Case cases[] = {
      {"screen size at high", 1600, 900, 1, Quality::high, 1, kLarge, 1600, 900},
      {"double at high", 1600, 900, 1, Quality::high, 2, kLarge, 3200, 1800},
      {"ratio 2 screen size meets the bound", 2560, 1400, 2, Quality::high, 1, kLarge, 4096, 2240},
      {"ratio 2 double meets the bound", 2560, 1400, 2, Quality::high, 2, kLarge, 4096, 2240},
      {"economy", 1600, 900, 1, Quality::economy, 1, kLarge, 1040, 585},
      {"ultra double meets the bound", 1600, 900, 1, Quality::ultra, 2, kLarge, 4096, 2304},
      {"a small texture limit bounds it first", 1600, 900, 1, Quality::high, 2, 2048, 2048, 1152},
      {"a portrait viewport bounds its height", 900, 1600, 1, Quality::ultra, 2, kLarge, 2304, 4096},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CaptureSize size =
        captureSize(c.width, c.height, drawingPixelRatio(c.device, c.quality), c.scale, c.maxTexture);
    EXPECT_EQ(size.buffer.width, c.expectedWidth);
    EXPECT_EQ(size.buffer.height, c.expectedHeight);
    // Holds for portrait too, as it is the longer side that is bounded, not the width.
    EXPECT_LE(std::max(size.buffer.width, size.buffer.height), kCaptureMaxSide);
  }
}

TEST(CaptureSize, RatiosThatLandOnWholeNumbersAreNotOnePixelShort) {
  // 0.93 and 1.55 are not exact in binary; 1000 × 0.93 must still be 930 pixels.
  EXPECT_EQ(captureSize(1000, 500, 0.93, 1, 16384).buffer.width, 930);
  // The ratio and the scale multiply, 1000 × 1.55 × 2 = 3100, so a tiny error in the ratio is
  // doubled before rounding.
  EXPECT_EQ(captureSize(1000, 500, 1.55, 2, 16384).buffer.width, 3100);
}

// A clip's frame follows its own quality, not the window's: the preset's pixel ratio within the
// quality's longer side and the texture limit, both sides even.
TEST(ClipFrameSize, FollowsTheClipsQualityWithinItsBoundAndKeepsBothSidesEven) {
  // In the balanced row a ratio of 0.93 gives 1190.4 × 669.6, which floors to 1190 × 669, and the
  // odd height then drops to 668. In the 854 row the height is 1440 × 854 / 2560 = 480.4, so 480.
  // Rounding a side of 1 down to even would leave 0, hence the least size of 2.
  struct Case {
    const char* name;
    int width, height;
    double device;
    ClipQuality quality;
    int maxTexture;
    int expectedWidth, expectedHeight;
  };
  constexpr int kLarge = 16384;
  const Case cases[] = {
      {"economy draws at its pixel ratio", 1280, 720, 1, ClipQuality::economy, kLarge, 832, 468},
      {"balanced rounds to even sides", 1280, 720, 1, ClipQuality::balanced, kLarge, 1190, 668},
      {"high at the viewport's size", 1280, 720, 1, ClipQuality::high, kLarge, 1280, 720},
      {"economy meets 854 on a large viewport", 2560, 1440, 1, ClipQuality::economy, kLarge, 854, 480},
      {"high meets 1080p at device ratio 2", 1280, 720, 2, ClipQuality::high, kLarge, 1920, 1080},
      {"odd sides lose a pixel", 1001, 501, 1, ClipQuality::high, kLarge, 1000, 500},
      {"the texture limit bounds it first", 1280, 720, 2, ClipQuality::high, 1024, 1024, 576},
      {"a one-pixel viewport still gives the encoder 2 × 2", 1, 1, 1, ClipQuality::economy, kLarge, 2, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CaptureSize size = clipFrameSize(c.width, c.height, c.device, c.quality, c.maxTexture);
    EXPECT_EQ(size.buffer.width, c.expectedWidth);
    EXPECT_EQ(size.buffer.height, c.expectedHeight);
  }
  // The flag selects the lighter clip preset when true.
  EXPECT_EQ(defaultClipQuality(true), ClipQuality::economy);
  EXPECT_EQ(defaultClipQuality(false), ClipQuality::balanced);
  // A clip quality has its own type, and the plan maps it to the render quality with which its
  // frames are drawn.
  EXPECT_EQ(clipPlan(ClipQuality::economy).frames, Quality::economy);
  EXPECT_EQ(clipPlan(ClipQuality::high).frames, Quality::high);
}

}  // namespace
}  // namespace molvar
