/*
 * Exercises shader building, shader log annotation, drawing buffer clamping and whole frames drawn
 * through SceneRenderer. Tests that draw or compile begin with MOLVAR_REQUIRE_GL, while the
 * annotation and clamping tests work on plain values. A drawing test creates a SceneRenderer,
 * loads a document and calls renderImage, then judges the returned pixels, the counts in
 * lastFrame() or the program state behind renderer(). Since that state belongs to the latest
 * frame, values to be compared across frames are copied before the next one is drawn.
 */
#include "render/renderer.h"

#include <gtest/gtest.h>

#include "gl_test_support.h"
#include "render/scene_renderer.h"
#include "render/shaders.h"
#include "scene/builders/scenarios.h"
#include "scene/pieces.h"

namespace molvar {
namespace {

TEST(ShaderProgram, ReportsTheFailingStageWithItsLines) {
  MOLVAR_REQUIRE_GL();
  ShaderProgram program;
  const std::string error =
      program.build({"broken",
                     shaders::kDepthVertex,
                     "out vec4 color;\nvoid main() {\n  color = vec4(undefinedName);\n}\n",
                     {}});
  EXPECT_FALSE(program.valid());
  EXPECT_NE(error.find("'broken'"), std::string::npos) << error;
  EXPECT_NE(error.find("fragment"), std::string::npos) << error;
  // Line 4 of the compiled text: the version line comes first.
  EXPECT_NE(error.find("> 4 |   color = vec4(undefinedName);"), std::string::npos) << error;
  // The same object is built again after its failure: an empty string means success, and valid()
  // has to turn from false to true.
  EXPECT_TRUE(program.build({"depth", shaders::kDepthVertex, shaders::kDepthFragment, {}}).empty());
  EXPECT_TRUE(program.valid());
}

TEST(ShaderProgram, AnnotatesTheLinesThatLogsName) {
  const std::string source = "one\ntwo\nthree\nfour\n";
  const std::string mesa = annotateShaderLog("0:3(5): error: oops", source);
  EXPECT_NE(mesa.find("> 3 | three"), std::string::npos) << mesa;
  EXPECT_NE(mesa.find("  2 | two"), std::string::npos) << mesa;
  const std::string other = annotateShaderLog("ERROR: 0:2: 'x' : undeclared", source);
  EXPECT_NE(other.find("> 2 | two"), std::string::npos) << other;
  EXPECT_EQ(annotateShaderLog("no line here", source), "no line here");
}

TEST(ClampDrawingBuffer, KeepsTheAspectWithinLimitsAndBudget) {
  struct Case {
    const char* name;
    TargetSize requested;
    int maxSide;
    TargetSize expected;
  };
  // The side limit halves 8000 × 4000 to 4000 × 2000. The 4K row is inside its side limit, so only
  // the pixel budget cuts it: 40,144,896 pixels become 5656 × 3181 = 17,991,736, both sides scaled
  // by about 0.67. An empty request still yields one pixel.
  const Case cases[] = {
      {"within", {1920, 1080}, 16384, {1920, 1080}},
      {"side limit", {8000, 4000}, 4000, {4000, 2000}},
      {"ultra on 4K", {8448, 4752}, 16384, {5656, 3181}},
      {"degenerate", {0, 0}, 16384, {1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TargetSize got = clampDrawingBuffer(c.requested, c.maxSide, Renderer::kPixelBudget);
    EXPECT_EQ(got.width, c.expected.width);
    EXPECT_EQ(got.height, c.expected.height);
    // Widened before multiplying, so a result with sides left far too large cannot overflow int
    // and slip under the budget.
    EXPECT_LE(static_cast<long long>(got.width) * got.height, Renderer::kPixelBudget);
  }
}

TEST(SceneRenderer, DrawsIntroWithinItsDrawCallBudget) {
  MOLVAR_REQUIRE_GL();
  const DirectoryAssetSource assets(test::assetsFolder());
  std::string error;
  const auto scene = SceneRenderer::create(assets, error);
  ASSERT_TRUE(scene) << error;
  scene->setQuality(Quality::balanced, 1);
  scene->load(makeScene(Scenario::intro, "Intro"));
  scene->renderImage({64, 48});
  const FrameStats stats = scene->lastFrame();
  // The lower bound keeps a nearly empty frame from passing the limit of 80. Instances are counted
  // apart from calls, as one call may draw several pieces.
  EXPECT_GT(stats.drawCalls, 5);
  EXPECT_LE(stats.drawCalls, 80);
  EXPECT_GE(stats.instances, static_cast<int>(makeScene(Scenario::intro, "Intro").pieces.size()));
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The surface programs come per feature set: a first frame builds only its small ones, a frame over its
// budget draws with those and says so, and the frames after it end as the frame that built them all.
TEST(SceneRenderer, BuildsTheSurfaceProgramsItsFramesNeedWithinTheirBudget) {
  MOLVAR_REQUIRE_GL();
  const DirectoryAssetSource assets(test::assetsFolder());
  std::string error;
  // One document for both: a piece's shade follows its id.
  const SceneDocument glass = makeScene(Scenario::glass, "Glass");
  const auto complete = SceneRenderer::create(assets, error);
  ASSERT_TRUE(complete) << error;
  complete->load(glass);
  const QImage wanted = complete->renderImage({64, 48});
  const std::size_t all = complete->renderer().surfacePrograms();
  // At least two programs are needed here, or the later check that a first frame builds fewer
  // would have little to prove.
  EXPECT_GE(all, 2u) << "the glass scene has opaque, transmissive and unlit surfaces";
  EXPECT_TRUE(complete->renderer().programError().empty()) << complete->renderer().programError();

  const auto scene = SceneRenderer::create(assets, error);
  ASSERT_TRUE(scene) << error;
  scene->load(glass);
  Renderer& renderer = scene->renderer();
  renderer.setFirstFrame(true);
  scene->renderImage({64, 48});
  renderer.setFirstFrame(false);
  const std::size_t first = renderer.surfacePrograms();
  EXPECT_LT(first, all);
  // With the first-frame mode off and nothing to spend, this frame meets programs it lacks and has
  // to report them as pending.
  renderer.setProgramBudget(0);
  scene->renderImage({64, 48});
  EXPECT_TRUE(renderer.programsPending());
  renderer.setProgramBudget(1);
  int frames = 0;
  // programsPending() speaks of the frame just drawn, so one is drawn before asking. The cap of 50
  // turns a renderer that never catches up into a failed check instead of an endless loop.
  do {
    scene->renderImage({64, 48});
    ++frames;
  } while (renderer.programsPending() && frames < 50);
  EXPECT_FALSE(renderer.programsPending());
  renderer.setProgramBudget(-1);
  // Compared pixel for pixel: building the programs over several frames must leave no trace in the
  // picture.
  EXPECT_EQ(scene->renderImage({64, 48}), wanted);
  EXPECT_TRUE(renderer.programError().empty()) << renderer.programError();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(SceneRenderer, SurvivesLosingAndRebuildingItsGpuObjects) {
  MOLVAR_REQUIRE_GL();
  NoAssets none;
  std::string error;
  const auto scene = SceneRenderer::create(none, error);
  ASSERT_TRUE(scene) << error;
  EXPECT_FALSE(scene->usesStoredEnvironmentMap());
  scene->load(makeScene(Scenario::intro, "Intro"));
  const QImage before = scene->renderImage({48, 32});
  const int drawCalls = scene->lastFrame().drawCalls;
  // Drawing between release and restore is allowed and issues no draw calls. The document is not
  // loaded again afterwards, so restoreGpu() has to bring the scene back from what the renderer
  // kept.
  scene->releaseGpu();
  scene->renderImage({48, 32});
  EXPECT_EQ(scene->lastFrame().drawCalls, 0);
  ASSERT_EQ(scene->restoreGpu(), "");
  const QImage after = scene->renderImage({48, 32});
  EXPECT_EQ(scene->lastFrame().drawCalls, drawCalls);
  EXPECT_EQ(after, before);  // the same scene, the same view
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(SceneRenderer, RunsCustomPassesInRenderOrderIntoTheHdrTarget) {
  MOLVAR_REQUIRE_GL();
  NoAssets none;
  std::string error;
  const auto scene = SceneRenderer::create(none, error);
  ASSERT_TRUE(scene) << error;
  scene->load(makeScene(Scenario::empty, "Empty"));
  std::vector<int> order;
  auto fill = [&](int tag, float red) {
    // tag and red are copied because they are parameters of fill, gone once it returns; order is
    // shared by reference and outlives the passes.
    return [&order, tag, red](const PassContext& context) {
      order.push_back(tag);
      EXPECT_EQ(context.size.width, 40);
      glEnable(GL_SCISSOR_TEST);
      glScissor(0, 0, context.size.width / 2, context.size.height);
      glClearColor(red, 0, 0, 1);
      glClear(GL_COLOR_BUFFER_BIT);  // and the scissor stays on: the renderer must not mind
    };
  };
  // Listed in reverse, so that running them as given would record 9, 4 and fail.
  const FramePass passes[] = {{9, fill(9, 1.0f)}, {4, fill(4, 0.0f)}};
  const QImage image = scene->renderImage({40, 20}, passes);
  EXPECT_EQ(order, (std::vector<int>{4, 9}));
  // The later pass wins: its linear red comes out tone-mapped, red still.
  EXPECT_GT(qRed(image.pixel(5, 10)), qGreen(image.pixel(5, 10)) + 100);
  // Each pass clears only x from 0 to 19, so x = 35 keeps the background.
  EXPECT_NE(image.pixel(35, 10), image.pixel(5, 10));
}

TEST(SceneRenderer, DrawsExactColourPassesOverTheToneMappedFrameBehindTheScene) {
  MOLVAR_REQUIRE_GL();
  NoAssets none;
  std::string error;
  const auto scene = SceneRenderer::create(none, error);
  ASSERT_TRUE(scene) << error;
  SceneDocument document = makeScene(Scenario::empty, "Overlay");
  document.pieces.push_back(makePiece(Shape::cube, {0, 2.42, 0}));  // in the middle of the default view
  scene->load(document);
  // A full-frame quad just beyond the near plane would cover everything; one at the far plane only
  // shows where nothing nearer was drawn.
  ShaderProgram flat;
  ASSERT_EQ(flat.build({"flat",
                        shaders::kFullscreenVertex,
                        "out vec4 color;\nuniform float uDepth;\nvoid main() {\n"
                        "  gl_FragDepth = uDepth;\n  color = vec4(0.2, 0.6, 1.0, 1.0);\n}\n",
                        {}}),
            "");
  // A core profile draws nothing without a bound vertex array, even when no attributes are read
  // from it.
  const gl::VertexArray vertexArray = gl::makeVertexArray();
  auto overlay = [&](float depth) {
    return [&, depth](const PassContext&) {
      flat.use();
      flat.set("uDepth", depth);
      // Under GL_LESS a depth of 0 beats everything beyond the near plane, while 0.99999 passes
      // only where the depth is still at its cleared value of 1. A depth of exactly 1 would fail
      // there too.
      glDepthFunc(GL_LESS);
      glBindVertexArray(vertexArray.get());
      glDrawArrays(GL_TRIANGLES, 0, 3);
    };
  };
  const FramePass near[] = {{0, overlay(0.0f), false}};
  const QImage covered = scene->renderImage({48, 32}, near);
  // 0.2, 0.6 and 1.0 times 255 give 51, 153 and 255.
  EXPECT_EQ(covered.pixel(24, 16), qRgb(51, 153, 255));  // exactly as given, not tone-mapped
  EXPECT_EQ(covered.pixel(2, 2), qRgb(51, 153, 255));
  const FramePass far[] = {{0, overlay(0.99999f), false}};
  const QImage behind = scene->renderImage({48, 32}, far);
  EXPECT_NE(behind.pixel(24, 16), qRgb(51, 153, 255));  // the cube hides it
}

TEST(SceneRenderer, DrawsShardsWithTheirCutFacesInTheInnerMaterial) {
  MOLVAR_REQUIRE_GL();
  NoAssets none;
  std::string error;
  const auto scene = SceneRenderer::create(none, error);
  ASSERT_TRUE(scene) << error;
  SceneDocument document = makeScene(Scenario::empty, "Shards");
  Piece shard = makePiece(Shape::block, {0, 0.5, 0});
  shard.material = Material::brick;
  shard.fragment = Fragment{"source-piece", 0, Shape::block, {1.45, 0.55, 0.83}};
  document.pieces.push_back(shard);
  Piece glass = makePiece(Shape::glass, {2, 1, 0});
  document.pieces.push_back(glass);
  scene->load(document);
  scene->renderImage({32, 32});
  std::vector<const DrawItem*> pieces;
  for (const DrawItem& item : scene->items()) {
    // Glass casts no shadow, so it is picked by its transmission instead. The shard gives two
    // items, one per group, and the glass one: three in all.
    if (item.castShadow || item.surface->spec.transmission > 0) pieces.push_back(&item);
  }
  ASSERT_EQ(pieces.size(), 3u);
  EXPECT_EQ(pieces[0]->group, 0);
  EXPECT_EQ(pieces[1]->group, 1);
  // Group 1 holds the cut faces; the hex colour is converted because surfaces store linear values.
  EXPECT_EQ(pieces[1]->surface->spec.baseColor, linearFromHex("#c97350").value());
  EXPECT_FALSE(pieces[2]->castShadow);  // glass lets the light through
  EXPECT_TRUE(pieces[2]->receiveShadow);
}

}  // namespace
}  // namespace molvar
