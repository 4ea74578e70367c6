// The render stage's post-processing chain and capture under software GL: which passes exist and run at
// each quality, the size and content of captured PNGs (overlays left out and back afterwards, device
// pixel ratio 2), and robust properties of the pictures (occlusion in a crease, the cinema camera's blur
// of far things, the grade's dark corners and warmth).
//
//   Chain       configurePost and sizeComposer across qualities, camera modes and reduced motion
//   Capture     sizes, device pixel ratio 2, overlays, failures
//   Pictures    ambient occlusion, depth of field, colour grade
#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <cstdlib>

#include "gl_test_support.h"
#include "render/gl_targets.h"
#include "render/render_stage.h"
#include "render/scene_renderer.h"
#include "scene/pieces.h"

namespace molvar {
namespace {

const std::optional<Shard> kNoShard;

// Makes a piece with a known id, which selection needs, and an exact size. The style is cleared
// last so that the raw material shows whatever style makePiece chose.
Piece pieceAt(const std::string& id, Vec3 position, Vec3 size, Material material = Material::concrete) {
  PieceOverrides overrides;
  overrides.id = id;
  overrides.size = size;
  Piece piece = makePiece(Shape::block, position, overrides);
  piece.material = material;
  piece.style.reset();
  return piece;
}

// sRGB components to linear light, averaged over an area.
struct Linear {
  double r = 0, g = 0, b = 0;
  double luminance() const { return 0.2126 * r + 0.7152 * g + 0.0722 * b; }
};

// The sRGB decoding curve, with its straight part near black. A component of 128 is about half the
// scale but only about 0.22 of full light, so ratios of brightness are meaningful only after this
// step.
double toLinear(int component) {
  const double c = component / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Decodes before averaging, since the mean of encoded values is not the mean of the light. The
// area must hold at least one pixel and lie inside the image; nothing is clipped here.
Linear meanOf(const QImage& image, QRect area) {
  Linear sum;
  int count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      const QRgb p = image.pixel(x, y);
      sum.r += toLinear(qRed(p));
      sum.g += toLinear(qGreen(p));
      sum.b += toLinear(qBlue(p));
      ++count;
    }
  }
  return {sum.r / count, sum.g / count, sum.b / count};
}

// Fine detail in an area: the mean absolute Laplacian of the luminance.
double detailOf(const QImage& image, QRect area) {
  const auto lum = [&](int x, int y) { return qGray(image.pixel(x, y)); };
  double sum = 0;
  int count = 0;
  // The outermost pixels are left out because the sum reads one neighbour on each side. An area
  // therefore needs at least 3 by 3 pixels, or the count stays zero.
  for (int y = area.top() + 1; y < area.bottom(); ++y) {
    for (int x = area.left() + 1; x < area.right(); ++x) {
      // Flat areas and even slopes give zero. One pixel brighter by 10 on a flat ground gives 40
      // at itself and 10 at each of its four neighbours.
      sum += std::abs(4 * lum(x, y) - lum(x - 1, y) - lum(x + 1, y) - lum(x, y - 1) - lum(x, y + 1));
      ++count;
    }
  }
  return sum / count;
}

QImage decode(const CaptureResult& shot) {
  return QImage::fromData(shot.png.data(), static_cast<int>(shot.png.size()), "PNG");
}

// Holds one stage on the white environment, seen from a fixed view. The helpers change its
// settings, host size and pieces, and the tests then draw, capture or read its passes.
class PostChainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MOLVAR_REQUIRE_GL();
    std::string error;
    // The stage asks for the host size through this callback, so a test resizes by changing the
    // member and telling the stage. The callback captures the fixture, which therefore has to
    // outlive the stage.
    stage = RenderStage::create(
        assets, [this] { return host; }, error);
    ASSERT_TRUE(stage) << error;
    stage->setEnvironment(Environment::white);
    look({0, 2.2, 5.5}, {0, 0.5, 0});
  }

  void look(Vec3 eye, Vec3 aim) {
    SceneCamera view;
    view.position = eye;
    view.target = aim;
    stage->camera().restore(view);
  }

  // Starts from the default preferences each time, so reduced motion falls back to off unless the
  // call asks for it.
  void setQuality(Quality quality, bool reduced = false) {
    Preferences prefs = defaultPreferences();
    prefs.quality = quality;
    prefs.reduced = reduced;
    stage->settings(prefs);
  }

  void resizeHost(double width, double height, double ratio = 1) {
    // The new size has to be stored first, because the stage reads it back through its callback.
    host = {width, height, ratio};
    stage->resize();
  }

  void add(const Piece& piece) { stage->add(piece, {piece.position, piece.rotation}, kNoShard); }

  QImage picture(const char* label) {
    QImage image = stage->image();
    keep(image, label);
    return image;
  }

  // MOLVAR_PICTURES=folder keeps every picture for a look.
  static void keep(const QImage& image, const char* label) {
    if (const char* folder = std::getenv("MOLVAR_PICTURES")) {
      const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
      image.save(QString("%1/post-%2-%3.png").arg(folder, test->name(), label));
    }
  }

  // The drawing-buffer pixel where a world point lands.
  QPoint pixelOf(const Vec3& world) const {
    const PerspectiveCamera& camera = stage->camera().camera();
    const glm::dvec4 clip = camera.projectionMatrix() * camera.viewMatrix() * glm::dvec4(world, 1);
    // The drawing size is used instead of the host size, since the device ratio and the quality
    // can make the two differ.
    const TargetSize size = stage->drawingSize();
    return {static_cast<int>((clip.x / clip.w * 0.5 + 0.5) * size.width),
            static_cast<int>((0.5 - clip.y / clip.w * 0.5) * size.height)};
  }

  QRect around(const Vec3& world, int half) const {
    const QPoint p = pixelOf(world);
    // Not clipped to the picture, so callers choose points at least this many pixels away from the
    // edges.
    return {p.x() - half, p.y() - half, 2 * half + 1, 2 * half + 1};
  }

  DirectoryAssetSource assets{test::assetsFolder()};
  // Declared ahead of the stage, whose callback reads it, so it is ready at creation and still
  // there when the stage is destroyed.
  HostSize host{160, 120, 1};
  std::unique_ptr<RenderStage> stage;
};

// --- Chain --------------------------------------------------------------------------------------------

TEST_F(PostChainTest, EconomyAndBalancedDrawDirectlyAndMakeNoChain) {
  for (const Quality quality : {Quality::economy, Quality::balanced}) {
    setQuality(quality);
    EXPECT_FALSE(stage->configurePost());
    stage->render();
  }
  // Null pointers, not disabled passes: these qualities must not spend memory on a chain they do
  // not draw with.
  EXPECT_EQ(stage->composer(), nullptr);
  EXPECT_EQ(stage->ao(), nullptr);
}

TEST_F(PostChainTest, PassesAreMadeOnFirstUseKeptAndOnlyEnabledAfterwards) {
  setQuality(Quality::high);
  stage->camera().setMode(CameraMode::cinema);
  ASSERT_TRUE(stage->configurePost()) << stage->postError();
  ASSERT_TRUE(stage->composer() && stage->ao() && stage->grade());
  EXPECT_EQ(stage->bokeh(), nullptr);  // cinema at high adds no blur
  EXPECT_DOUBLE_EQ(stage->ao()->resolutionScale, kAoScaleHigh);
  EXPECT_DOUBLE_EQ(stage->ao()->radius, kAoRadius);
  EXPECT_DOUBLE_EQ(stage->ao()->blend, kAoBlend);
  EXPECT_EQ(stage->ao()->bufferSize().width, 99);  // floor(160 × 0.62)
  EXPECT_EQ(stage->ao()->bufferSize().height, 74);
  EXPECT_FALSE(stage->grade()->enabled);
  // Kept to compare addresses later: changing the quality must alter this pass in place and not
  // build another one.
  const ScaledAoPass* ao = stage->ao();

  setQuality(Quality::ultra);
  ASSERT_TRUE(stage->configurePost());
  ASSERT_TRUE(stage->bokeh());
  EXPECT_EQ(stage->ao(), ao);
  EXPECT_DOUBLE_EQ(stage->ao()->resolutionScale, kAoScaleUltra);
  EXPECT_EQ(stage->composer()->size().width, 248);  // 160 × 1.55
  EXPECT_EQ(stage->ao()->bufferSize().width, 203);  // floor(248 × 0.82)
  // The order matters to the picture: occlusion darkens the scene first, the blur then softens the
  // result, and the grade works on the finished image.
  const std::vector<PostPass*> order{stage->ao(), stage->bokeh(), stage->grade()};
  EXPECT_EQ(stage->composer()->passes(), order);
  EXPECT_TRUE(stage->bokeh()->enabled && stage->grade()->enabled);
  const CameraRig& rig = stage->camera();
  // The focus is the distance from the eye to the orbit target, which is what keeps the target
  // sharp.
  EXPECT_NEAR(stage->bokeh()->focus, glm::length(rig.orbit().target - rig.camera().position), 1e-9);

  setQuality(Quality::ultra, true);  // reduced motion: the occlusion stays, blur and grade go
  ASSERT_TRUE(stage->configurePost());
  EXPECT_TRUE(stage->ao()->enabled);
  EXPECT_FALSE(stage->bokeh()->enabled);
  EXPECT_FALSE(stage->grade()->enabled);

  setQuality(Quality::high);
  ASSERT_TRUE(stage->configurePost());
  EXPECT_EQ(stage->ao(), ao);
  EXPECT_DOUBLE_EQ(stage->ao()->resolutionScale, kAoScaleHigh);
  // The blur pass was made at ultra and still exists, so at high it must be switched off, unlike
  // the first time when it was null.
  EXPECT_FALSE(stage->bokeh()->enabled);

  setQuality(Quality::balanced);
  EXPECT_FALSE(stage->configurePost());
  EXPECT_FALSE(stage->ao()->enabled);
  EXPECT_EQ(stage->ao(), ao);  // kept for later
}

TEST_F(PostChainTest, TheChainFollowsTheDrawingBufferAndComesBackAfterAContextLoss) {
  setQuality(Quality::high);
  // The first frame makes the chain, so the resize below has something to follow.
  stage->render();
  resizeHost(200, 100, 2);
  EXPECT_EQ(stage->composer()->size().width, 400);
  EXPECT_EQ(stage->composer()->size().height, 200);
  // The occlusion buffer follows as well: 400 × 0.62 is 248.
  EXPECT_EQ(stage->ao()->bufferSize().width, 248);

  stage->contextLost();
  EXPECT_EQ(stage->composer(), nullptr);
  // While the context is lost there is no chain and none may be made, even though the quality asks
  // for one.
  EXPECT_FALSE(stage->configurePost());
  // An empty text means success; anything else is the reason for the failure. The chain itself is
  // made again by the next frame.
  ASSERT_EQ(stage->contextRestored(), "");
  stage->render();
  ASSERT_TRUE(stage->composer() && stage->ao());
  EXPECT_EQ(stage->composer()->size().width, 400);
}

// --- Capture ------------------------------------------------------------------------------------------

TEST_F(PostChainTest, CaptureFollowsThePixelRatioAndTheLongestSideBound) {
  struct Case {
    const char* name;
    double width, height, ratio;
    Quality quality;
    int scale;
    int expectedWidth, expectedHeight;
  };
  // The economy case draws at 0.65 of the host size, so 200 by 100 becomes 130 by 65. In the last
  // case the longest side would pass 4096 and is held there, and the height shrinks with it: 300 ×
  // 4096 / 2100 is about 585.
  const Case cases[] = {
      {"screen size", 160, 90, 1, Quality::high, 1, 160, 90},
      {"double", 160, 90, 1, Quality::high, 2, 320, 180},
      {"economy", 200, 100, 1, Quality::economy, 1, 130, 65},
      {"device ratio 2", 160, 90, 2, Quality::high, 1, 320, 180},
      {"device ratio 2, double", 160, 90, 2, Quality::high, 2, 640, 360},
      {"bounded at 4096 wide", 2100, 300, 2, Quality::economy, 2, 4096, 585},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    setQuality(c.quality);
    resizeHost(c.width, c.height, c.ratio);
    const TargetSize screen = stage->drawingSize();
    const CaptureResult shot = stage->capture(c.scale);
    ASSERT_TRUE(shot.ok()) << shot.failure;
    const QImage image = decode(shot);
    EXPECT_EQ(image.width(), c.expectedWidth);
    EXPECT_EQ(image.height(), c.expectedHeight);
    EXPECT_FALSE(image.hasAlphaChannel());
    // The size is compared with the one read before the capture, which must not leave its own size
    // behind on the screen.
    EXPECT_EQ(stage->drawingSize().width, screen.width);
    EXPECT_EQ(stage->drawingSize().height, screen.height);
  }
}

// A capture draws into buffers of its own and drops them after: the screen's keep their size, and the
// frame on screen is still current, so the next frame finds nothing to draw.
TEST_F(PostChainTest, ACaptureLeavesTheScreensBuffersAndFrameAsTheyWere) {
  add(pieceAt("block", {0, 0.275, 0}, {1.45, 0.55, 0.83}));
  for (const Quality quality : {Quality::balanced, Quality::high, Quality::ultra}) {
    SCOPED_TRACE(static_cast<int>(quality));
    setQuality(quality);
    // This frame brings the screen up to date, so the counter read next is the one the capture has
    // to leave alone.
    stage->draw(0, 0, 9.81, {0, 0, 0});
    const long long rendered = stage->renderedFrames();
    const TargetSize screen = stage->renderer().drawingSize();
    // Balanced has no chain, so an empty size stands in for it and the checks after the capture
    // are skipped.
    const TargetSize chain = stage->composer() ? stage->composer()->size() : TargetSize{};
    const TargetSize ao = stage->ao() ? stage->ao()->bufferSize() : TargetSize{};

    const CaptureResult shot = stage->capture(2);
    ASSERT_TRUE(shot.ok()) << shot.failure;
    EXPECT_GT(decode(shot).width(), stage->drawingSize().width * 3 / 2);  // floor(width × ratio × 2)
    EXPECT_FALSE(stage->holdsOffscreen());
    EXPECT_EQ(stage->renderer().drawingSize().width, screen.width);
    EXPECT_EQ(stage->renderer().drawingSize().height, screen.height);
    if (stage->composer()) {
      EXPECT_EQ(stage->composer()->size().width, chain.width);
    }
    if (stage->ao()) {
      EXPECT_EQ(stage->ao()->bufferSize().width, ao.width);
    }

    // The same arguments as before, with no time passed: only a capture that disturbed the frame
    // could cause another drawing.
    stage->draw(0, 0, 9.81, {0, 0, 0});
    EXPECT_EQ(stage->renderedFrames(), rendered) << "the screen was drawn again";
  }
}

TEST_F(PostChainTest, TheCaptureLeavesOutEveryOverlayAndTheScreenShowsThemAgain) {
  setQuality(Quality::high);
  add(pieceAt("block", {0, 0.275, 0}, {1.45, 0.55, 0.83}));
  // Taken before any overlay exists, this is the picture that the later capture must match.
  const CaptureResult plain = stage->capture(1);
  ASSERT_TRUE(plain.ok()) << plain.failure;

  // From here on one overlay of each kind is switched on, matching the seven visibility checks
  // after the capture.
  const std::string selected[] = {"block"};
  stage->select(selected);
  stage->buildMode(true);
  stage->preview(pieceAt("candidate", {1.2, 0.3, 1}, {0.6, 0.6, 0.6}));
  stage->showArrow({-0.8, 0.6, 0}, {1, 0, 0}, 0.5);
  // Two end points of three coordinates, with four colour components for each of them.
  const std::vector<float> line{-1, 0.3, 1, 1, 0.9, 1};
  const std::vector<float> green{0, 1, 0, 1, 0, 1, 0, 1};
  const Vec3 contacts[] = {{0, 0.55, 0.4}};
  stage->showDebug(std::span<const float>(line), std::span<const float>(green), contacts);
  stage->pivot().position = {0, 0.6, 0};
  stage->transform().attach();

  const TargetSize size = stage->drawingSize();
  const gl::RenderbufferTarget offscreen = gl::makeRenderbufferTarget(size);
  // The screen's frame goes into a framebuffer of the test's own, so it can be read back after the
  // capture to see whether it was touched.
  stage->target = offscreen.framebuffer.get();
  stage->render();

  const CaptureResult shot = stage->capture(1);
  ASSERT_TRUE(shot.ok()) << shot.failure;
  const QImage captured = decode(shot);
  const QImage without = decode(plain);
  keep(captured, "captured");
  ASSERT_EQ(captured.size(), without.size());
  // The formats are brought together first, so that a difference can only come from the picture.
  // Not a single pixel may differ.
  EXPECT_EQ(captured, without.convertToFormat(captured.format()));

  EXPECT_TRUE(stage->gridVisible());
  EXPECT_TRUE(stage->previewVisible());
  EXPECT_TRUE(stage->arrowVisible());
  EXPECT_TRUE(stage->debugVisible());
  EXPECT_TRUE(stage->contactsVisible());
  EXPECT_TRUE(stage->outlinesVisible());
  EXPECT_TRUE(stage->gizmoVisible());
  // The capture drew into buffers of its own: the screen's frame, overlays and all, is still there, and
  // its next frame is the same.
  const QImage screen = readFramebufferImage(offscreen.framebuffer.get(), size);
  keep(screen, "screen");
  EXPECT_EQ(screen, picture("overlays").convertToFormat(screen.format()));
  stage->render();
  // A second frame into the same target must come out identical, which shows that the capture put
  // the stage's state back.
  EXPECT_EQ(readFramebufferImage(offscreen.framebuffer.get(), size), screen);
  int differing = 0;
  const QImage plainScreen = without.convertToFormat(screen.format());
  for (int y = 0; y < screen.height(); ++y) {
    for (int x = 0; x < screen.width(); ++x) differing += screen.pixel(x, y) != plainScreen.pixel(x, y);
  }
  // More than 2 % of the pixels, 384 of 160 by 120, must show overlays. Without this the earlier
  // comparisons would also pass if the overlays were never drawn.
  EXPECT_GT(differing, screen.width() * screen.height() / 50);
}

// The share of pixels that differ between two pictures of one size.
double changedShare(const QImage& a, const QImage& b) {
  int changed = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y);
      const QRgb q = b.pixel(x, y);
      // The three channel differences are added, and a sum up to 12 counts as unchanged: (4, 4, 4)
      // is ignored and (5, 4, 4) is counted. The second picture must be at least as large as the
      // first.
      changed +=
          std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q)) > 12;
    }
  }
  return static_cast<double>(changed) / (a.width() * a.height());
}

TEST_F(PostChainTest, DustKeepsItsSizeInTheFrameAtDoubleResolution) {
  resizeHost(200, 150);
  setQuality(Quality::high);
  ImpactEvent burst;
  burst.position = {0, 0.6, 0};
  burst.power = 12;
  burst.broken = true;
  // Several bursts at one place raise enough dust for the shares below to be measured reliably.
  for (int i = 0; i < 4; ++i) stage->emitDust(burst);
  stage->advance(0.2, 0.2, 0, {0, 0, 0});
  const float screenViewport = stage->particles().viewport();
  const QImage dusty1 = decode(stage->capture(1));
  const QImage dusty2 = decode(stage->capture(2));
  EXPECT_FLOAT_EQ(stage->particles().viewport(), screenViewport);  // back to the screen's size
  // The clear pictures come from the same view at the same two scales, so what differs from the
  // dusty ones is the dust.
  stage->particles().clear();
  const QImage clear1 = decode(stage->capture(1));
  const QImage clear2 = decode(stage->capture(2));
  keep(dusty2, "dusty");
  const double share1 = changedShare(dusty1, clear1);
  const double share2 = changedShare(dusty2, clear2);
  // Guards the division below: with hardly any dust in the frame the ratio would say nothing.
  ASSERT_GT(share1, 0.01);
  // Puffs sized for the screen would cover a quarter of their share in a frame twice as wide and high
  // (the chips, being solid, scale by themselves): about three quarters of the share all told.
  EXPECT_NEAR(share2 / share1, 1, 0.12);
}

TEST_F(PostChainTest, TheCaptureIsTheScreensFrameTopRowFirstWithoutTheCameraShake) {
  setQuality(Quality::high);
  add(pieceAt("block", {0, 0.275, 0}, {1.45, 0.55, 0.83}));
  // Taken before the jolt, as the reference for the shaken camera.
  const QImage still = decode(stage->capture(1));
  // The rows come top first, as on the screen.
  EXPECT_EQ(picture("still").convertToFormat(still.format()), still);
  stage->camera().shakeEnabled = true;
  stage->camera().jolt(40);  // cos(0) of the shake: a sideways offset at once
  ASSERT_GT(glm::length(stage->camera().shakeOffset()), 0.01);
  const QImage shot = decode(stage->capture(1));
  // The offset is proven to be there by the check above, so equality means the capture ignored it.
  // The next line shows that the screen's picture does not.
  EXPECT_EQ(shot, still);
  EXPECT_NE(picture("shaken").convertToFormat(shot.format()), shot);
}

TEST_F(PostChainTest, ACaptureFailsAtOnceWhileTheContextIsLostOrForAnUnknownScale) {
  setQuality(Quality::high);
  const TargetSize screen = stage->drawingSize();
  // Scales 1 and 2 are used throughout these tests; 3 is refused before the drawing size changes.
  EXPECT_FALSE(stage->capture(3).ok());
  EXPECT_EQ(stage->drawingSize().width, screen.width);
  // The grid is on before the failure, so its visibility afterwards shows that a failed capture
  // does not leave the overlays hidden.
  stage->buildMode(true);
  stage->contextLost();
  const CaptureResult shot = stage->capture(1);
  EXPECT_FALSE(shot.ok());
  EXPECT_FALSE(shot.failure.empty());
  EXPECT_TRUE(stage->gridVisible());
  EXPECT_EQ(stage->drawingSize().width, screen.width);
  EXPECT_EQ(CaptureResult::kFailureText, "captureFailed");
}

// --- Pictures -----------------------------------------------------------------------------------------

TEST_F(PostChainTest, AmbientOcclusionDarkensTheCreaseWhereABlockMeetsTheFloor) {
  resizeHost(320, 240);
  setQuality(Quality::high);
  // Half of the height 0.55 is 0.275, so the block rests exactly on the floor and forms the
  // crease.
  add(pieceAt("block", {0, 0.275, 0}, {1.45, 0.55, 0.83}));
  const QImage occluded = picture("occluded");
  stage->ao()->blend = 0;  // the same frame without the occlusion
  const QImage open = picture("open");
  const Vec3 crease{0, 0.01, 0.415 + 0.04};  // on the floor just in front of the block's base
  const Vec3 clearFloor{1.0, 0, 1.4};
  // Dividing by the same area without occlusion cancels material and lighting, so the ratio is the
  // occlusion alone.
  const double creaseRatio =
      meanOf(occluded, around(crease, 2)).luminance() / meanOf(open, around(crease, 2)).luminance();
  const double floorRatio =
      meanOf(occluded, around(clearFloor, 2)).luminance() / meanOf(open, around(clearFloor, 2)).luminance();
  EXPECT_LT(creaseRatio, 0.9);
  // Open floor has nothing near it to block the light. A pass that dims the whole picture would
  // satisfy the crease check but not this one.
  EXPECT_NEAR(floorRatio, 1, 0.02);
}

TEST_F(PostChainTest, TheCinemaCameraAtUltraSoftensFarThingsAndKeepsItsTargetSharp) {
  resizeHost(480, 270);
  stage->setEnvironment(Environment::outdoor);
  look({0, 1.5, 8}, {0, 0.5, 0});
  add(pieceAt("focus", {0, 0.5, 0}, {1.2, 1, 1.2}, Material::brick));
  // A row of thin pillars far behind: fine detail that a blur takes away.
  for (int i = 0; i < 24; ++i) {
    add(pieceAt("pillar-" + std::to_string(i), {-14.4 + 1.2 * i, 3, -45}, {0.5, 6, 0.5}, Material::metal));
  }
  setQuality(Quality::ultra);
  // The areas are worked out once in orbit mode and used for the cinema picture too. This holds
  // because changing the mode leaves the view alone, which the equal pictures at the end confirm.
  const QRect farRow = around({0, 4, -45}, 20).united(around({-6, 4, -45}, 20));
  // The block is 1.2 deep around z = 0, so this is the middle of its front face.
  const QRect target = around({0, 0.5, 0.6}, 18);
  const QImage orbit = picture("orbit");
  stage->camera().setMode(CameraMode::cinema);
  const QImage cinema = picture("cinema");
  // Detail is compared with the same area in orbit mode, which has no blur, so the texture's own
  // detail cancels out. The far row must lose over a quarter and the target less than a tenth.
  EXPECT_LT(detailOf(cinema, farRow), 0.75 * detailOf(orbit, farRow));
  EXPECT_GT(detailOf(cinema, target), 0.9 * detailOf(orbit, target));

  setQuality(Quality::ultra, true);
  const QImage reducedCinema = picture("reduced-cinema");
  stage->camera().setMode(CameraMode::orbit);
  const QImage reducedOrbit = picture("reduced-orbit");
  // Reduced motion takes the blur away, and with it everything that sets a cinema picture apart
  // from an orbit one. Even one differing pixel fails.
  EXPECT_EQ(reducedCinema, reducedOrbit);
}

TEST_F(PostChainTest, TheGradeDarkensTheCornersByAboutTwelvePercentAndWarms) {
  resizeHost(320, 180);
  add(pieceAt("block", {0, 0.275, 0}, {1.45, 0.55, 0.83}));
  // At the same quality, reduced motion keeps resolution and occlusion and drops the grade. The
  // camera is not in cinema mode, so no blur separates the two pictures either.
  setQuality(Quality::ultra, true);
  const QImage plain = picture("plain");
  setQuality(Quality::ultra);
  const QImage graded = picture("graded");
  const TargetSize size = stage->drawingSize();
  const QRect centre(size.width / 2 - 6, size.height / 2 - 6, 12, 12);
  const QRect corner(2, 2, 8, 8);
  // Opposite corners are tested, so that darkening which is off centre or runs along one side does
  // not pass.
  const QRect otherCorner(size.width - 10, size.height - 10, 8, 8);
  for (const QRect& area : {corner, otherCorner}) {
    const double cornerShare = meanOf(graded, area).luminance() / meanOf(plain, area).luminance();
    const double centreShare = meanOf(graded, centre).luminance() / meanOf(plain, centre).luminance();
    // 12.3 % of the light before tone mapping; the curve's shoulder shows a little less of it on a
    // bright floor.
    EXPECT_GT(cornerShare / centreShare, 0.84);
    EXPECT_LT(cornerShare / centreShare, 0.94);
    EXPECT_NEAR(centreShare, 1, 0.02);
  }
  const Linear before = meanOf(plain, QRect(0, 0, size.width, size.height));
  const Linear after = meanOf(graded, QRect(0, 0, size.width, size.height));
  // Warmth is the ratio of red to blue over the whole picture, which must rise by more than 3 %.
  // Plain darkening scales both channels and leaves the ratio where it was.
  EXPECT_GT(after.r / after.b, 1.03 * before.r / before.b);
}

// A clip draws its frames between the screen's own, each at its own size; in every camera mode the
// clip's frames show the scene, and so does the screen between them.
TEST_F(PostChainTest, ClipFramesBetweenScreenFramesShowTheSceneInEveryCameraMode) {
  resizeHost(300, 170);
  add(pieceAt("block", {0, 0.275, 0}, {1.45, 0.55, 0.83}));
  for (const Quality quality : {Quality::economy, Quality::high, Quality::ultra}) {
    setQuality(quality);
    for (const CameraMode mode :
         {CameraMode::orbit, CameraMode::free, CameraMode::fixed, CameraMode::cinema, CameraMode::debris}) {
      SCOPED_TRACE(::testing::Message() << keyOf(quality) << ", " << keyOf(mode));
      stage->camera().setMode(mode);
      // Read after the mode and quality are set, so the clip has the size that belongs to this
      // combination.
      const CaptureSize size = stage->clipSize();
      // Three rounds are needed to catch state carried over: from the second on, a clip frame
      // follows a screen frame that itself followed a clip frame.
      for (int i = 0; i < 3; ++i) {
        stage->draw(1.0 / 60, 0, 9.81, {0, 0, 0}, std::nullopt);
        std::string reason;
        const QImage clip = stage->drawClipFrame(size, reason);
        ASSERT_FALSE(clip.isNull()) << reason;
        const QImage frame = clip.convertToFormat(QImage::Format_RGB32);
        // A blank or evenly coloured frame scores zero, so 0.5 is a low bar that merely asks for
        // edges or texture somewhere in the picture.
        EXPECT_GT(detailOf(frame, QRect(0, 0, frame.width(), frame.height())), 0.5) << "frame " << i;
        const QImage screen = picture("screen");
        EXPECT_GT(detailOf(screen, QRect(0, 0, screen.width(), screen.height())), 0.5) << "frame " << i;
      }
    }
  }
}

}  // namespace
}  // namespace molvar
