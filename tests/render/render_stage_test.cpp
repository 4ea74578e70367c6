// The RenderStage: its bookkeeping of meshes, outlines and overlays, and small pictures under software GL
// checked for robust properties (an outline around the selected piece, dust after an impact).
//
//   Pieces      shared geometry and shadows, shards and their batches, decals, add/remove, matrix
//   Outlines    select; the picture of an outline
//   Overlays    debug, arrow timer, build mode, their pictures; the gizmo's drag and picture
//   Frames      drawing-buffer size; dust over its lifetime
//   Context     loss and restoration; dispose
#include "render/render_stage.h"
#include "render/gl_targets.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <cstdlib>
#include <numbers>

#include <glm/gtc/quaternion.hpp>

#include "fracture/cell_fracture.h"
#include "gl_test_support.h"
#include "render/scene_renderer.h"
#include "scene/pieces.h"

namespace molvar {
namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 120;
// The eye stands in front of the aim point and above it, looking slightly down, so both the pieces
// and the floor around them are in view.
const Vec3 kEye{0, 2.2, 5.5};
const Vec3 kAim{0, 0.5, 0};

Piece block(const std::string& id, Vec3 position, Material material = Material::concrete) {
  PieceOverrides overrides;
  overrides.id = id;
  Piece piece = makePiece(Shape::block, position, overrides);
  piece.material = material;
  piece.style.reset();
  return piece;
}

Pose poseOf(const Piece& piece) { return {piece.position, piece.rotation}; }

// An empty shard marks a whole piece, whose geometry comes from its shape and size rather than
// from a fracture.
const std::optional<Shard> kNoShard;

// The fixture gives each test an empty stage with a fixed camera and a white environment. Tests
// change the stage through its public calls, then check its bookkeeping or compare pictures taken
// before and after. The stage is declared after assets and host, which it uses, so it is destroyed
// before them.
class RenderStageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MOLVAR_REQUIRE_GL();
    std::string error;
    stage = RenderStage::create(
        assets, [this] { return host; }, error);
    ASSERT_TRUE(stage) << error;
    // Each loss or restoration of the context is recorded in order, so a test can check the whole
    // sequence and not just the latest state.
    stage->status = [this](bool lost) { statuses.push_back(lost); };
    stage->setEnvironment(Environment::white);
    SceneCamera view;
    view.position = kEye;
    view.target = kAim;
    // The view has to be fixed before any picture is taken: picture comparisons and pixelOf both
    // depend on the camera staying where it is.
    stage->camera().restore(view);
  }

  void add(const Piece& piece) { stage->add(piece, poseOf(piece), kNoShard); }

  QImage picture() {
    // The image is null while the context is lost, so a caller that compares pixels needs a live
    // context.
    QImage image = stage->image();
    // MOLVAR_PICTURES=folder keeps every picture for a look.
    if (const char* folder = std::getenv("MOLVAR_PICTURES")) {
      const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
      // The test's name and a running number make up the file name, so several pictures from one
      // test do not overwrite each other.
      image.save(QString("%1/stage-%2-%3.png").arg(folder).arg(test->name()).arg(pictures_++));
    }
    return image;
  }

  // The window pixel where a world point lands.
  glm::dvec2 pixelOf(const Vec3& world) const {
    const PerspectiveCamera& camera = stage->camera().camera();
    // Dividing by w gives coordinates from -1 to 1, which are then scaled to the window. Window y
    // grows downwards, hence the minus sign: (0, 0) lands on pixel (80, 60) and (-1, 1) on (0, 0).
    // The result fits only while the host has its starting size, and for points in front of the
    // camera.
    const glm::dvec4 clip = camera.projectionMatrix() * camera.viewMatrix() * glm::dvec4(world, 1);
    return {(clip.x / clip.w * 0.5 + 0.5) * kWidth, (0.5 - clip.y / clip.w * 0.5) * kHeight};
  }

  DirectoryAssetSource assets{test::assetsFolder()};
  HostSize host{kWidth, kHeight, 1};
  std::unique_ptr<RenderStage> stage;
  std::vector<bool> statuses;
  int pictures_ = 0;
};

// Pixels that differ between two pictures of one size by more than `threshold` in any channel.
int changedPixels(
    const QImage& a, const QImage& b, int threshold,
    const std::function<bool(QRgb)>& accept = [](QRgb) { return true; }) {
  int changed = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y);
      const QRgb q = b.pixel(x, y);
      // The largest channel difference decides, so a change of hue counts even when the overall
      // brightness hardly moves: (100, 100, 100) against (100, 130, 100) gives 30.
      const int most = std::max(
          {std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
      // The filter sees the pixel of the second picture, so a caller that looks for a colour has
      // to pass the picture containing it as b.
      if (most > threshold && accept(q)) ++changed;
    }
  }
  return changed;
}

TEST_F(RenderStageTest, LikePiecesShareOneGeometryAndAGlassPieceCastsNoShadow) {
  add(block("a", {-1, 0.5, 0}));
  add(block("b", {1, 0.5, 0}));
  add(block("pane", {0, 0.5, -2}, Material::glass));
  ASSERT_EQ(stage->meshCount(), 3u);
  const StageMesh* a = stage->getMesh("a");
  const StageMesh* b = stage->getMesh("b");
  const StageMesh* pane = stage->getMesh("pane");
  ASSERT_TRUE(a && b && pane);
  // Equal size and shape should lead to the very same geometry and mesh, not to equal copies; the
  // pieces differ only in their placement.
  EXPECT_EQ(a->geometry, b->geometry);
  ASSERT_EQ(a->node->items.size(), 1u);  // a whole piece is all outer surface
  EXPECT_EQ(a->node->items[0].mesh, b->node->items[0].mesh);
  EXPECT_TRUE(a->node->items[0].castShadow);
  EXPECT_FALSE(pane->node->items[0].castShadow);
  EXPECT_TRUE(pane->node->items[0].receiveShadow);
  EXPECT_EQ(stage->picks().size(), 3u);
}

TEST_F(RenderStageTest, AShardDrawsItsCutFacesWithTheInnerMaterial) {
  const Vec3 size{1.45, 0.55, 0.83};
  const std::vector<Shard> shards = fractureShards("source", Shape::block, size, Material::concrete);
  ASSERT_GE(shards.size(), 2u);
  // The piece stands at the shard's centre and takes the shard's size, while the fragment below
  // keeps the shape and size of the source block.
  Piece piece = block("source:0", shards[0].center);
  piece.size = shards[0].size;
  piece.fragment = Fragment{"source", 0, Shape::block, size};
  piece.style = Style::charcoal;  // styled: both shards take the same material pair
  const std::optional<Shard> shard = shards[0];
  stage->add(piece, poseOf(piece), shard);
  const StageMesh* mesh = stage->getMesh("source:0");
  ASSERT_TRUE(mesh);
  // A shard brings its own geometry, and the mesh has to use that instead of a block built from
  // the piece's size.
  EXPECT_EQ(mesh->geometry, shards[0].geometry);
  // Shards of one material pair are drawn together: one item per material slot.
  Piece second = piece;
  // The copy keeps the style and material of the first shard, which is what lets the two fall into
  // one batch. Its position is still the first one's; the pose given to add places it.
  second.id = "source:1";
  second.size = shards[1].size;
  second.fragment->index = 1;
  const std::optional<Shard> other = shards[1];
  stage->add(second, {shards[1].center, Quat{}}, other);
  // The draw items are inspected after a render, when both shards have been gathered into their
  // batches.
  stage->render();
  std::vector<const DrawItem*> outer;
  std::vector<const DrawItem*> inner;
  for (const DrawItem& item : stage->items()) {
    // Items are recognised by the address of the material they use. Two shards are on the stage,
    // so exactly one item for each of the two materials shows that they were merged.
    if (item.surface == &mesh->pair->outer) outer.push_back(&item);
    if (item.surface == &mesh->pair->inner) inner.push_back(&item);
  }
  ASSERT_EQ(outer.size(), 1u);
  ASSERT_EQ(inner.size(), 1u);
  EXPECT_NE(inner[0]->mesh, outer[0]->mesh);
  EXPECT_EQ(mesh->node->children().size(), 0u);  // shards never carry a decal
}

TEST_F(RenderStageTest, AnAccentConcreteBlockCarriesItsDecalAndLosesItWithItsMesh) {
  Piece painted = block("painted", {0, 0.5, 0});
  painted.style = Style::accent;
  painted.size = {1.45, 0.55, 0.83};
  add(painted);
  const StageMesh* mesh = stage->getMesh("painted");
  ASSERT_TRUE(mesh);
  // The decal is a child of the piece's node, so it moves with the piece and goes away with it.
  ASSERT_EQ(mesh->node->children().size(), 1u);
  // The decal lies on the block's surface and leaves the depth buffer as the block wrote it.
  EXPECT_FALSE(mesh->node->children()[0]->items[0].depthWrite);
  stage->remove("painted");
  EXPECT_EQ(stage->getMesh("painted"), nullptr);
  EXPECT_TRUE(stage->picks().empty());
  stage->remove("painted");  // no mesh: nothing
}

TEST_F(RenderStageTest, ASecondAddForALiveIdKeepsTheFirstMesh) {
  add(block("a", {0, 0.5, 0}));
  const StageMesh* first = stage->getMesh("a");
  add(block("a", {3, 0.5, 0}));
  // The stage ignores the second add completely: same mesh pointer, same count, and the position
  // stays at x = 0 instead of 3. Moving a piece that is already there is the job of matrix.
  EXPECT_EQ(stage->getMesh("a"), first);
  EXPECT_EQ(stage->meshCount(), 1u);
  EXPECT_EQ(first->position, Vec3(0, 0.5, 0));
}

TEST_F(RenderStageTest, MatrixInterpolatesFromTheLastPoseToTheCurrentOne) {
  PiecePose piece;
  piece.id = "a";
  piece.previous = {{0, 0.5, 0}, Quat{}};
  const glm::dquat quarter = glm::angleAxis(std::numbers::pi / 2, glm::dvec3(0, 1, 0));
  // The rotation is handed over as x, y, z, w; a changed order would still compile and give
  // another turn.
  piece.pose = {{2, 1.5, 0}, Quat{quarter.x, quarter.y, quarter.z, quarter.w}};
  add(block("a", {0, 0.5, 0}));
  stage->matrix(piece, 0.25);
  const StageMesh* mesh = stage->getMesh("a");
  // A quarter of the way from x = 0 to 2 is 0.5, and from y = 0.5 to 1.5 it is 0.75.
  EXPECT_NEAR(mesh->position.x, 0.5, 1e-12);
  EXPECT_NEAR(mesh->position.y, 0.75, 1e-12);
  // A quarter of a 90 degree turn is 22.5 degrees, or pi / 8. The tolerance demands a turn at
  // constant speed: blending the quaternion components and normalising would give a y of about
  // 0.187 instead of 0.195.
  const glm::dquat eighth = glm::angleAxis(std::numbers::pi / 8, glm::dvec3(0, 1, 0));
  EXPECT_NEAR(mesh->rotation.y, eighth.y, 1e-9);
  EXPECT_NEAR(mesh->rotation.w, eighth.w, 1e-9);
  stage->matrix(PiecePose{"nobody", {}, {}}, 1);  // no mesh: nothing
}

TEST_F(RenderStageTest, SelectOutlinesExactlyTheGivenPiecesThatHaveMeshes) {
  add(block("a", {-1, 0.5, 0}));
  add(block("b", {1, 0.5, 0}));
  const std::vector<std::string> both{"a", "b", "ghost"};
  stage->select(both);
  // Selecting the same ids again must change nothing, and an id without a mesh is passed over
  // without an error.
  stage->select(both);
  EXPECT_TRUE(stage->selected("a"));
  EXPECT_TRUE(stage->selected("b"));
  EXPECT_FALSE(stage->selected("ghost"));
  const std::vector<std::string> onlyB{"b"};
  // A selection replaces the one before it, so "a" loses its outline without a call of its own.
  stage->select(onlyB);
  EXPECT_FALSE(stage->selected("a"));
  // Removing a piece also drops its outline; otherwise the selection would refer to a mesh that is
  // gone.
  stage->remove("b");
  EXPECT_FALSE(stage->selected("b"));
}

TEST_F(RenderStageTest, ShowDebugShowsLinesAndPointsExactlyWhenGiven) {
  const std::vector<float> vertices{0, 0, 0, 1, 1, 1};
  const std::vector<float> colors{1, 0, 0, 1, 0, 1, 0, 1};
  const std::vector<Vec3> contacts{{0, 0, 0}};
  stage->showDebug(std::span<const float>(vertices), std::span<const float>(colors), contacts);
  EXPECT_TRUE(stage->debugVisible());
  EXPECT_TRUE(stage->contactsVisible());
  // Each call describes the whole overlay: contacts left out here are hidden, not kept from the
  // call before, and a call without arguments hides everything.
  stage->showDebug(std::span<const float>(vertices), std::span<const float>(colors));
  EXPECT_TRUE(stage->debugVisible());
  EXPECT_FALSE(stage->contactsVisible());
  stage->showDebug();
  EXPECT_FALSE(stage->debugVisible());
  EXPECT_FALSE(stage->contactsVisible());
}

TEST_F(RenderStageTest, TheArrowLastsForItsFrameTimeAndWaitsWhileTheContextIsLost) {
  stage->showArrow({0, 1, 0}, {0, 0, -3}, 0.5);
  EXPECT_TRUE(stage->arrowVisible());
  // Simulation time is 0 throughout, so the arrow's clock runs on display time and would also run
  // out in a paused scene.
  stage->advance(1.0, 0, 9.81, {0, 0, 0});
  EXPECT_TRUE(stage->arrowVisible());
  stage->contextLost();
  stage->draw(1.0, 0, 9.81, {0, 0, 0});
  // The second spent in draw while the context was lost is not counted; only the 1.0 before it is.
  EXPECT_NEAR(stage->arrowTime(), kArrowSeconds - 1.0, 1e-12);
  ASSERT_TRUE(stage->contextRestored().empty());
  // After 1.2 counted seconds the arrow still shows, and after 1.3 it is gone. Had the lost second
  // counted, it would have vanished by now.
  stage->advance(0.2, 0, 9.81, {0, 0, 0});
  EXPECT_TRUE(stage->arrowVisible());
  stage->advance(0.1, 0, 9.81, {0, 0, 0});
  EXPECT_FALSE(stage->arrowVisible());
}

TEST_F(RenderStageTest, BuildModeShowsTheGridAndLeavingItHidesThePreview) {
  stage->buildMode(true);
  stage->preview(block("candidate", {0, 0.5, 0}), true);
  EXPECT_TRUE(stage->gridVisible());
  EXPECT_TRUE(stage->previewVisible());
  // Leaving build mode takes the preview away as well, with no separate call to clear it.
  stage->buildMode(false);
  EXPECT_FALSE(stage->gridVisible());
  EXPECT_FALSE(stage->previewVisible());
}

TEST_F(RenderStageTest, TheDrawingBufferFollowsTheDisplayRatioAndTheQuality) {
  struct Case {
    const char* name;
    double deviceRatio;
    Quality quality;
    double pixelRatio;
  };
  // The last column is the product of display ratio and quality after both limits. At a width of
  // 160 the economy case gives 104 pixels; the balanced one gives 148.8, which is cut to 148.
  const Case cases[] = {
      {"ultra at ratio 2 stops at 2.2", 2, Quality::ultra, 2.2},
      {"high at ratio 3 counts the ratio as 2", 3, Quality::high, 2},
      {"economy at ratio 1", 1, Quality::economy, 0.65},
      {"an unknown ratio counts as 1", 0, Quality::balanced, 0.93},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host.devicePixelRatio = c.deviceRatio;
    Preferences prefs = defaultPreferences();
    prefs.quality = c.quality;
    stage->settings(prefs);
    EXPECT_NEAR(stage->pixelRatio(), c.pixelRatio, 1e-12);
    EXPECT_EQ(stage->drawingSize().width, static_cast<int>(std::floor(kWidth * c.pixelRatio)));
  }
  const TargetSize before = stage->drawingSize();
  // Only the width collapses, and one zero side is enough for the stage to keep both old
  // dimensions.
  host.width = 0;  // a collapsed host keeps the last size
  stage->resize();
  EXPECT_EQ(stage->drawingSize().width, before.width);
  EXPECT_EQ(stage->drawingSize().height, before.height);
}

// A preset chosen while a frame is shown draws at its own size but still covers the host's whole
// framebuffer: the framebuffer is cleared to a colour no frame holds, and none of it may stay.
TEST_F(RenderStageTest, EveryPresetFillsTheWholeFramebufferAtEveryRatio) {
  add(block("a", kAim));
  struct Case {
    double width;
    double height;
    double deviceRatio;
  };
  // Odd sizes and fractional ratios make rounding matter: 161 x 97 at 1.25 is 201.25 x 121.25, so
  // the output must be 201 x 121. A frame one pixel short would leave an uncovered row or column.
  const Case cases[] = {{161, 97, 1}, {161, 97, 1.25}, {109, 50, 2}, {160, 120, 1.5}};
  const Quality qualities[] = {Quality::economy, Quality::balanced, Quality::high, Quality::ultra};
  for (const Case& c : cases) {
    for (const Quality quality : qualities) {
      for (const bool overlays : {false, true}) {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << " at ratio " << c.deviceRatio
                                          << ", " << keyOf(quality) << (overlays ? ", grid" : ""));
        host = {c.width, c.height, c.deviceRatio};
        Preferences prefs = defaultPreferences();
        // The default preset is rendered first so that targets of another size already exist; the
        // chosen preset then has to replace them.
        stage->settings(prefs);
        stage->render();  // the screen's targets at the preset before
        prefs.quality = quality;
        stage->settings(prefs);
        stage->buildMode(overlays);
        const TargetSize output = stage->outputSize();
        EXPECT_EQ(output.width, static_cast<int>(std::lround(c.width * c.deviceRatio)));
        EXPECT_EQ(output.height, static_cast<int>(std::lround(c.height * c.deviceRatio)));
        const gl::RenderbufferTarget screen = gl::makeRenderbufferTarget(output);
        glClearColor(1, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        stage->target = screen.framebuffer.get();
        stage->render();
        // The screen's framebuffer is released at the end of this round, so the stage must not
        // keep its id as target.
        stage->target = 0;
        const QImage frame = readFramebufferImage(screen.framebuffer.get(), output);
        int unreached = 0;
        for (int y = 0; y < frame.height(); ++y) {
          for (int x = 0; x < frame.width(); ++x) unreached += frame.pixel(x, y) == qRgb(255, 0, 255);
        }
        EXPECT_EQ(unreached, 0);
      }
    }
  }
  stage->buildMode(false);
}

TEST_F(RenderStageTest, TheSelectedPieceHasAnOutline) {
  add(block("a", kAim));
  const QImage plain = picture();
  const std::vector<std::string> ids{"a"};
  stage->select(ids);
  const QImage outlined = picture();
  // The outline's light orange: red above green above blue.
  const int orange = changedPixels(
      plain, outlined, 24, [](QRgb p) { return qRed(p) > qGreen(p) + 20 && qGreen(p) > qBlue(p) + 10; });
  EXPECT_GT(orange, 40);
  stage->select({});
  // Clearing the selection has to bring back the first picture; a few differing pixels are
  // allowed.
  EXPECT_LT(changedPixels(plain, picture(), 24), 5);
}

TEST_F(RenderStageTest, APickedPointLiesOnThePieceAndItsNormalFacesTheCamera) {
  const Piece piece = block("a", kAim);
  add(piece);
  add(block("far", {0, 0.5, -6}));  // behind the first one: never the nearest hit
  // The chosen point lies inside the block, so the ray through its pixel meets the surface
  // somewhere before it. The checks below therefore ask for a point on a face, not for this exact
  // point.
  const glm::dvec2 at = pixelOf(kAim + Vec3(0.2, 0.1, 0));
  const auto hit = stage->pick(at.x, at.y);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->id, "a");
  const Vec3 local = hit->point - piece.position;  // the block is not turned
  const Vec3 half = piece.size / 2.0;
  EXPECT_LE(std::abs(local.x), half.x + 1e-9);
  EXPECT_LE(std::abs(local.y), half.y + 1e-9);
  EXPECT_LE(std::abs(local.z), half.z + 1e-9);
  // This is the distance to the nearest face. Together with the bounds above, a value of 0 means
  // that the hit lies on the surface, neither inside the block nor beyond it.
  const double onFace =
      std::min({half.x - std::abs(local.x), half.y - std::abs(local.y), half.z - std::abs(local.z)});
  EXPECT_NEAR(onFace, 0, 1e-6);
  // A positive dot product means that the normal points to the side where the camera stands.
  EXPECT_GT(glm::dot(hit->normal, kEye - hit->point), 0);

  const glm::dvec2 floor = pixelOf({2.5, 0, 1.5});
  EXPECT_FALSE(stage->pick(floor.x, floor.y));  // the floor is not a piece
}

TEST_F(RenderStageTest, DustAppearsAfterAnImpactAndIsGoneAfterItsLifetime) {
  const QImage before = picture();
  ImpactEvent event;
  event.position = {0, 0.4, 0};
  event.power = 25;
  event.broken = true;
  stage->emitDust(event);
  // Both display time and simulated time advance; the dust follows the second, as the paused step
  // further down shows.
  stage->advance(0.3, 0.3, 9.81, {0, 0, 0});
  EXPECT_GT(stage->particles().pointCount(), 0u);
  const QImage dusty = picture();
  // The threshold is 6 here instead of the 24 used for outlines, so that faint changes count too.
  EXPECT_GT(changedPixels(before, dusty, 6), 60);
  // A paused simulation holds the dust where it is.
  const std::size_t held = stage->particles().pointCount();
  stage->advance(5, 0, 9.81, {0, 0, 0});
  EXPECT_EQ(stage->particles().pointCount(), held);
  // Forty steps of 0.1 add four simulated seconds, enough for every particle to reach the end of
  // its life.
  for (int i = 0; i < 40; ++i) stage->advance(0.1, 0.1, 9.81, {0, 0, 0});
  EXPECT_EQ(stage->particles().pointCount(), 0u);
  EXPECT_EQ(stage->particles().instanceCount(), 0u);
  EXPECT_LT(changedPixels(before, picture(), 6), 5);
}

TEST_F(RenderStageTest, ALostContextComesBackWithTheMeshesAndOutlines) {
  add(block("a", kAim));
  const std::vector<std::string> ids{"a"};
  stage->select(ids);
  const QImage before = picture();
  stage->contextLost();
  EXPECT_TRUE(stage->lost());
  EXPECT_TRUE(picture().isNull());
  // Adding and removing must work without a context; since the piece is gone before the
  // restoration, the final picture has to match the first one.
  add(block("late", {1.5, 0.5, 0}));  // arrives while lost
  stage->remove("late");
  ASSERT_TRUE(stage->contextRestored().empty());
  EXPECT_FALSE(stage->lost());
  // The status callback reports exactly one loss followed by one restoration.
  EXPECT_EQ(statuses, (std::vector<bool>{true, false}));
  // The mesh entry survives the loss, and its node has to exist again before anything can be
  // drawn.
  ASSERT_TRUE(stage->getMesh("a")->node);
  EXPECT_TRUE(stage->selected("a"));
  EXPECT_LT(changedPixels(before, picture(), 24), 10);
}

TEST_F(RenderStageTest, TheGizmoDragsThePivotAlongItsAxisAndShowsWhileAttached) {
  const QImage plain = picture();
  TransformGizmo& gizmo = stage->transform();
  std::vector<bool> drags;
  int changes = 0;
  gizmo.dragging = [&](bool on) { drags.push_back(on); };
  gizmo.objectChange = [&] { ++changes; };
  stage->pivot().position = kAim;
  gizmo.attach();
  const QImage handles = picture();
  EXPECT_GT(changedPixels(plain, handles, 24), 30);

  const PerspectiveCamera& camera = stage->camera().camera();
  // The handle's length depends on the camera and the position, so the grab points are given as
  // fractions of it and not as fixed distances.
  const double length = gizmoHandleLength(camera, kAim);
  // At 0.8 of the length the press falls on the x handle, well away from the centre where the axes
  // meet.
  const glm::dvec2 onX = pixelOf(kAim + Vec3(0.8 * length, 0, 0));
  ASSERT_TRUE(gizmo.pointerDown(stage->rayAt(onX.x, onX.y), camera));
  const glm::dvec2 further = pixelOf(kAim + Vec3(1.3 * length, 0, 0));
  gizmo.pointerMove(stage->rayAt(further.x, further.y), camera);
  gizmo.pointerUp();
  EXPECT_EQ(drags, (std::vector<bool>{true, false}));
  EXPECT_GE(changes, 1);
  // The pivot moves by the difference between the two grab points, 1.3 - 0.8 = 0.5 lengths; it
  // does not jump to the pointer. The other two coordinates must stay, since the drag is bound to
  // the x axis.
  EXPECT_NEAR(stage->pivot().position.x, kAim.x + 0.5 * length, 0.05 * length);
  EXPECT_NEAR(stage->pivot().position.y, kAim.y, 1e-9);
  EXPECT_NEAR(stage->pivot().position.z, kAim.z, 1e-9);

  const glm::dvec2 away = pixelOf({2.5, 0, 1.5});
  EXPECT_FALSE(gizmo.pointerDown(stage->rayAt(away.x, away.y), camera));  // a press elsewhere is not its own
  gizmo.detach();
  stage->pivot().position = kAim;
  EXPECT_LT(changedPixels(plain, picture(), 24), 5);
}

TEST_F(RenderStageTest, TheOverlaysShowInTheirOwnColours) {
  const QImage plain = picture();
  // The preview, the arrow: warm tints, over a pale grey floor.
  const auto reddish = [](QRgb p) { return qRed(p) > qBlue(p) + 12; };
  struct Case {
    const char* name;
    std::function<void()> show;
    std::function<void()> hide;
    std::function<bool(QRgb)> colour;
  };
  const std::vector<float> line{-1, 0.5, 0, 1, 0.5, 0};
  const std::vector<float> green{0, 1, 0, 1, 0, 1, 0, 1};
  const std::vector<Vec3> contacts{{0, 0.5, 0}, {0.5, 0.5, 0}};
  // Each case is compared with the same plain picture, so its hide step has to remove everything
  // its show step added before the next case runs.
  const std::vector<Case> cases{
      {"build grid", [&] { stage->buildMode(true); }, [&] { stage->buildMode(false); },
       [](QRgb) { return true; }},
      {"placement preview", [&] { stage->preview(block("candidate", kAim)); },
       [&] { stage->preview(std::nullopt); }, reddish},
      {"blocked preview", [&] { stage->preview(block("candidate", kAim), true); },
       [&] { stage->preview(std::nullopt); }, reddish},
      {"force arrow",
       [&] {
         stage->showArrow({-0.8, 0.6, 0}, {1, 0, 0}, 0.3);
       },
       [&] {
         // The arrow has no call to hide it here; letting its full display time pass is what
         // removes it.
         stage->advance(kArrowSeconds, 0, 9.81, {0, 0, 0});
       },
       reddish},
      {"debug lines and contacts",
       [&] { stage->showDebug(std::span<const float>(line), std::span<const float>(green), contacts); },
       [&] { stage->showDebug(); },
       [](QRgb p) { return qGreen(p) > qRed(p) + 25 || qRed(p) > qBlue(p) + 25; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.show();
    // The filter looks at the new picture, so the count covers only changed pixels that also have
    // the overlay's colour.
    EXPECT_GT(changedPixels(plain, picture(), 12, c.colour), 15);
    c.hide();
    EXPECT_LT(changedPixels(plain, picture(), 20), 5);
  }
}

// A stage that draws its first frame first: that frame comes before the maps and the environment
// lighting, which the frames after it bring in; once they are in, and in a capture taken at any moment,
// the picture is the complete stage's.
TEST_F(RenderStageTest, AFirstFrameFirstStageBringsInTheRestAndEndsAsTheCompleteOne) {
  stage->setEnvironment(Environment::industrial);
  add(block("a", kAim));
  add(block("b", {0, 0.5, -2.5}, Material::wood));
  const QImage complete = picture();
  // A capture arrives as PNG bytes, so it is decoded before its pixels can be compared.
  auto decode = [](const CaptureResult& shot) {
    return QImage::fromData(shot.png.data(), static_cast<int>(shot.png.size()), "PNG");
  };
  const QImage completeShot = decode(stage->capture(1));
  ASSERT_FALSE(completeShot.isNull());

  auto quick = [&] {
    std::string error;
    std::unique_ptr<RenderStage> made = RenderStage::create(
        assets, [this] { return host; }, error, RenderStage::Start::firstFrameFirst);
    // A fatal assertion is possible only in a function returning void, so the lambda records the
    // failure and returns null, and each caller asserts on the result.
    EXPECT_TRUE(made) << error;
    if (!made) return made;
    made->setEnvironment(Environment::industrial);
    SceneCamera view;
    view.position = kEye;
    view.target = kAim;
    made->camera().restore(view);
    for (const char* id : {"a", "b"})
      made->add(stage->getMesh(id)->piece, poseOf(stage->getMesh(id)->piece), kNoShard);
    return made;
  };
  // The target is declared before the two stages that draw into it, so it outlives them.
  const gl::RenderbufferTarget screen = gl::makeRenderbufferTarget({kWidth, kHeight});
  auto drawOn = [&](RenderStage& s) {
    s.target = screen.framebuffer.get();
    // Both time steps are 0, so repeated draws bring in the remaining parts without moving
    // anything in the picture.
    s.draw(0, 0, 9.81, {0, 0, 0}, std::nullopt);
  };

  std::unique_ptr<RenderStage> first = quick();
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->loading());
  drawOn(*first);
  EXPECT_TRUE(first->loading());  // the first frame came with what was ready
  // Each frame brings in a part; a map still decoding waits for a later frame, so only the end counts.
  int frames = 1;
  // The bound only stops a stage that never finishes; the check after the loop then fails.
  while (first->loading() && frames < 100000) {
    drawOn(*first);
    ++frames;
  }
  EXPECT_FALSE(first->loading());
  // The frame count includes the first draw, so loading must spread over at least two more frames
  // instead of finishing in one.
  EXPECT_GE(frames, 3);
  EXPECT_TRUE(first->lightingError().empty());
  EXPECT_LT(changedPixels(complete, first->image(), 24), 10);

  std::unique_ptr<RenderStage> captured = quick();
  ASSERT_TRUE(captured);
  drawOn(*captured);
  // This stage has drawn a single frame. The capture has to bring in everything still outstanding
  // before it takes the picture, which is why loading is over right after it.
  const QImage shot = decode(captured->capture(1));
  EXPECT_FALSE(captured->loading());
  ASSERT_EQ(shot.size(), completeShot.size());
  EXPECT_LT(changedPixels(completeShot, shot, 24), 10);
}

TEST_F(RenderStageTest, DisposeRemovesEveryMesh) {
  add(block("a", kAim));
  add(block("b", {1, 0.5, 0}));
  stage->dispose();
  EXPECT_EQ(stage->meshCount(), 0u);
  EXPECT_TRUE(stage->picks().empty());
  // A second dispose finds nothing left to release and must do no harm.
  stage->dispose();  // once is enough
}

}  // namespace
}  // namespace molvar
