// The RenderStage draws a frame only when its picture changed: a paused, still scene costs a look at the
// camera per display frame and nothing more, whatever the number of frames; each kind of change draws
// again until the picture is still once more. Frames are driven by hand at 60 Hz, so no clock is read.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gl_test_support.h"
#include "render/render_stage.h"
#include "scene/pieces.h"

namespace molvar {
namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 120;
constexpr double kFrame = 1.0 / 60;
constexpr int kStillRun = 240;  // four seconds of display frames

// Any style set by makePiece is cleared, so two calls with the same id and position describe the
// same piece; the test of an unchanged hover and pose relies on that.
Piece block(const std::string& id, Vec3 position) {
  PieceOverrides overrides;
  overrides.id = id;
  Piece piece = makePiece(Shape::block, position, overrides);
  piece.style.reset();
  return piece;
}

// Each test starts from a settled stage that holds the one block "a", so a count from frames()
// contains only what the test itself caused. The stage asks for its size through the lambda over
// host, so a test resizes by writing host and then calling resize().
class RenderStageRedrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MOLVAR_REQUIRE_GL();
    std::string error;
    stage = RenderStage::create(
        assets, [this] { return host; }, error);
    ASSERT_TRUE(stage) << error;
    framebuffer = gl::makeFramebuffer();
    color = gl::makeRenderbuffer();
    glBindRenderbuffer(GL_RENDERBUFFER, color.get());
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kWidth, kHeight);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer.get());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color.get());
    // The stage receives a bare id while the fixture's handle keeps ownership, so the handle has
    // to live as long as the stage draws there.
    stage->target = framebuffer.get();
    stage->setEnvironment(Environment::white);
    const Piece piece = block("a", {0, 0.3, 0});
    stage->add(piece, {piece.position, piece.rotation}, std::nullopt);
    settle();
  }

  // Frames drawn over `count` display frames, the simulation paused unless `simDt` says otherwise.
  long long frames(int count, double simDt = 0) {
    const long long before = stage->renderedFrames();
    // Display time advances by kFrame on each call even when simDt is 0, so the camera and the
    // arrow run on while the simulation is paused.
    for (int i = 0; i < count; ++i) stage->draw(kFrame, simDt, 9.81, {0, 0, 0});
    return stage->renderedFrames() - before;
  }

  // Runs frames until the picture is still (a camera glide ends within seconds).
  void settle() {
    // The condition does the work: frames(1) draws first, and lastDrawLive() is asked only when no
    // frame was drawn. The bound of 1200 frames is 20 seconds at 60 Hz; reaching it ends the loop
    // without failing the test.
    for (int i = 0; i < 1200 && (frames(1) > 0 || stage->lastDrawLive()); ++i) {
    }
  }

  HostSize host{kWidth, kHeight, 1};
  test::CountingAssets assets{emptyAssets};
  std::unique_ptr<RenderStage> stage;
  gl::Framebuffer framebuffer;
  gl::Renderbuffer color;

 private:
  struct NoAssets : AssetSource {
    std::optional<std::vector<std::uint8_t>> read(std::string_view) const override { return std::nullopt; }
  } emptyAssets;
};

TEST_F(RenderStageRedrawTest, AStillPausedSceneDrawsNoFrameHoweverManyComeAndGo) {
  EXPECT_EQ(frames(kStillRun), 0);
  EXPECT_FALSE(stage->lastDrawLive());
  EXPECT_GE(stage->stillFrames(), kStillRun);
}

TEST_F(RenderStageRedrawTest, EachKindOfChangeDrawsOnceAndTheSceneIsStillAgain) {
  struct Case {
    const char* name;
    std::function<void(RenderStage&)> change;
  };
  const Piece moved = block("a", {0.4, 0.3, 0});
  // The cases share one stage and nothing is undone between them: the second piece, the selection
  // and build mode are still there when the later changes run. A new case must therefore alter the
  // picture that its predecessors leave.
  const std::vector<Case> cases = {
      {"a piece added",
       [](RenderStage& s) {
         const Piece piece = block("b", {1.5, 0.3, 0});
         s.add(piece, {piece.position, piece.rotation}, std::nullopt);
       }},
      {"a piece moved",
       [&](RenderStage& s) {
         s.matrix({"a", {moved.position, moved.rotation}, {}}, 1);
       }},
      {"a selection", [](RenderStage& s) { s.select(std::vector<std::string>{"a"}); }},
      {"build mode", [](RenderStage& s) { s.buildMode(true); }},
      {"a placement preview",
       [](RenderStage& s) {
         s.preview(block("ghost", {0, 0.3, 2}));
       }},
      {"the lab overlay",
       [](RenderStage& s) {
         // Three floats per vertex and four per colour: six and eight values make one line segment
         // with two coloured ends.
         s.showDebug(std::vector<float>{0, 0, 0, 1, 1, 1}, std::vector<float>{1, 0, 0, 1, 1, 0, 0, 1});
       }},
      {"an environment", [](RenderStage& s) { s.setEnvironment(Environment::night); }},
      {"the light", [](RenderStage& s) { s.tune(defaultLight()); }},
      {"the Preferences", [](RenderStage& s) { s.settings(defaultPreferences()); }},
      {"a change it cannot see", [](RenderStage& s) { s.markChanged(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.change(*stage);
    EXPECT_EQ(frames(1), 1);
    EXPECT_TRUE(stage->lastDrawLive());
    EXPECT_EQ(frames(kStillRun), 0);
    EXPECT_FALSE(stage->lastDrawLive());
  }
}

TEST_F(RenderStageRedrawTest, TheSameHoverAndTheSamePoseDrawNothing) {
  stage->preview(block("ghost", {0, 0.3, 2}));
  settle();
  stage->preview(block("ghost", {0, 0.3, 2}));
  const Piece same = block("a", {0, 0.3, 0});
  // Both poses are the one the block already has, so blending them halfway yields that pose again
  // and nothing has moved.
  stage->matrix({"a", {same.position, same.rotation}, {same.position, same.rotation}}, 0.5);
  EXPECT_EQ(frames(kStillRun), 0);
}

TEST_F(RenderStageRedrawTest, TheCameraDrawsWhileItGlidesAndStopsOnceAtRest) {
  // An orbit drag leaves the camera turning on with its damping after the release.
  stage->camera().pointerPress(PointerButton::right, false);
  stage->camera().pointerMove(80, 0);
  stage->camera().pointerRelease();
  const long long moving = frames(kStillRun);
  EXPECT_GT(moving, 1);
  EXPECT_LT(moving, kStillRun);  // the glide comes to rest within the run
  EXPECT_EQ(frames(kStillRun), 0);
}

TEST_F(RenderStageRedrawTest, TheArrowDrawsWhenItShowsAndOnceMoreWhenItGoes) {
  stage->showArrow({0, 1, 0}, {1, 0, 0}, 0.5);
  // The quotient is cut to a whole number, so two extra frames carry the run past the arrow's end.
  // Of all these frames just two are drawn: the one that shows the arrow and the one that clears
  // it.
  const int lasting = static_cast<int>(kArrowSeconds / kFrame) + 2;
  EXPECT_EQ(frames(lasting), 2);
  EXPECT_FALSE(stage->arrowVisible());
  EXPECT_EQ(frames(kStillRun), 0);
}

TEST_F(RenderStageRedrawTest, DustDrawsOnSimulatedTimeAndFreezesWhilePaused) {
  ImpactEvent event;
  event.position = {0, 0.5, 0};
  event.power = 12;
  event.broken = true;
  stage->emitDust(event);
  EXPECT_EQ(frames(1), 1);
  EXPECT_EQ(frames(kStillRun), 0) << "paused: the dust stands still";
  EXPECT_EQ(frames(10, kFrame), 10) << "playing: the dust flies";
}

TEST_F(RenderStageRedrawTest, ARunningSimulationKeepsTheFramesComingWithoutDrawingAStillPicture) {
  // Live does not mean drawn: passing simulation time keeps the stage live although no piece moved
  // and no frame was rendered.
  EXPECT_EQ(frames(30, kFrame), 0);
  EXPECT_TRUE(stage->lastDrawLive());
}

TEST_F(RenderStageRedrawTest, AResizeAndAnotherTargetDrawAgain) {
  host = {kWidth / 2.0, kHeight / 2.0, 1};
  stage->resize();
  EXPECT_EQ(frames(1), 1);
  gl::Framebuffer other = gl::makeFramebuffer();
  stage->target = other.get();
  EXPECT_EQ(frames(1), 1);
  // The other framebuffer is released when this test returns, so the stage is pointed back at the
  // fixture's own.
  stage->target = framebuffer.get();
}

}  // namespace
}  // namespace molvar
