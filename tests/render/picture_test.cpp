// Small pictures under software GL, checked for robust properties rather than exact pixels.
#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>

#include "gl_test_support.h"
#include "render/scene_renderer.h"
#include "scene/builders/scenarios.h"
#include "scene/pieces.h"

namespace molvar {
namespace {

constexpr TargetSize kSize{160, 120};

struct Rgb {
  double r = 0;
  double g = 0;
  double b = 0;
  // The weights are those of Rec. 709, applied here to the encoded 0 to 255 values without
  // converting them to linear light. That is enough for comparing brighter with darker, and the
  // thresholds below are in the same units.
  double luminance() const { return 0.2126 * r + 0.7152 * g + 0.0722 * b; }
};

// Both edges of the area are included, as QRect counts them. An empty area leaves the count at
// zero and gives NaN, which makes the comparisons in the tests fail instead of passing by chance.
Rgb meanOf(const QImage& image, QRect area) {
  Rgb sum;
  int count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      const QRgb p = image.pixel(x, y);
      sum.r += qRed(p);
      sum.g += qGreen(p);
      sum.b += qBlue(p);
      ++count;
    }
  }
  return {sum.r / count, sum.g / count, sum.b / count};
}

class PictureTest : public ::testing::Test {
 protected:
  // A failed assertion here keeps the test body from running, so the tests may use the scene
  // without checking it for null.
  void SetUp() override {
    MOLVAR_REQUIRE_GL();
    std::string error;
    scene = SceneRenderer::create(assets, error);
    ASSERT_TRUE(scene) << error;
  }

  QImage render(const SceneDocument& document) {
    scene->load(document);
    QImage image = scene->renderImage(kSize);
    // MOLVAR_PICTURES=folder keeps every picture for a look.
    if (const char* folder = std::getenv("MOLVAR_PICTURES")) {
      const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
      image.save(QString("%1/%2-%3.png").arg(folder).arg(test->name()).arg(pictureCount_++));
    }
    return image;
  }

  // The pixel where a world point lands in the last rendered picture.
  QPoint pixelOf(const Vec3& world) {
    // The division by w gives coordinates from -1 to 1, and y is flipped because image rows run
    // downwards. The middle of the view, (0, 0), lands on pixel (80, 60) of the 160 by 120
    // picture. The camera is read as it stands, so call this after the render whose picture is
    // measured.
    const PerspectiveCamera& camera = scene->camera().camera();
    const glm::dvec4 clip = camera.projectionMatrix() * camera.viewMatrix() * glm::dvec4(world, 1);
    const glm::dvec2 ndc(clip.x / clip.w, clip.y / clip.w);
    return {static_cast<int>((ndc.x * 0.5 + 0.5) * kSize.width),
            static_cast<int>((0.5 - ndc.y * 0.5) * kSize.height)};
  }

  Rgb around(const QImage& image, const Vec3& world) {
    const QPoint p = pixelOf(world);
    // Averaging 5 by 5 pixels evens out texture and noise. The clip to the picture keeps points
    // near the edge readable.
    return meanOf(image, QRect(p.x() - 2, p.y() - 2, 5, 5).intersected(image.rect()));
  }

  static SceneDocument emptyScene(Environment environment) {
    SceneDocument document = makeScene(Scenario::empty, "Empty");
    document.environment = environment;
    return document;
  }

  DirectoryAssetSource assets{test::assetsFolder()};
  // Declared after the assets so that it is destroyed before them, since it was created from that
  // source.
  std::unique_ptr<SceneRenderer> scene;
  int pictureCount_ = 0;
};

TEST_F(PictureTest, TheOutdoorSkyIsAboveTheHorizon) {
  SceneDocument document = emptyScene(Environment::outdoor);
  document.camera = {{0, 1.8, 14}, {0, 3.5, 0}, CameraMode::orbit};
  const QImage image = render(document);
  const Rgb sky = meanOf(image, QRect(0, 0, kSize.width, 20));
  const Rgb ground = meanOf(image, QRect(0, kSize.height - 20, kSize.width, 20));
  // A clear sky is blue above, unlike the stage's yellowish haze colour.
  EXPECT_GT(sky.b, sky.r);
  // Red and blue differences are added up, so a change of hue counts even where the overall
  // brightness is alike.
  EXPECT_GT(std::abs(sky.b - ground.b) + std::abs(sky.r - ground.r), 20);
}

TEST_F(PictureTest, TheKeyLightCastsAShadowBehindABlock) {
  SceneDocument document = emptyScene(Environment::white);
  Piece block = makePiece(Shape::cube, {0, 0.9, 0});
  block.size = {1.8, 1.8, 1.8};
  document.pieces.push_back(block);
  document.light.angle = 0;  // from +z: the shadow falls towards -z
  document.camera = {{9, 5, 0.01}, {0, 0.5, 0}, CameraMode::orbit};
  const QImage image = render(document);
  // The block reaches 0.9 from its centre, so the points at 1.6 in front and behind both lie 0.7
  // clear of its faces. The camera looks from the side and sees them at nearly equal distance.
  const Rgb lit = around(image, {0, 0, 1.6});
  const Rgb shaded = around(image, {0, 0, -1.6});
  EXPECT_GT(lit.luminance(), shaded.luminance() * 1.25);

  scene->setQuality(Quality::economy, 1);  // no key-light shadow at all
  const QImage unshadowed = render(document);
  EXPECT_NEAR(around(unshadowed, {0, 0, 1.6}).luminance(), around(unshadowed, {0, 0, -1.6}).luminance(),
              0.15 * lit.luminance());
}

TEST_F(PictureTest, AGlassPaneLetsTheBackgroundThrough) {
  SceneDocument document = emptyScene(Environment::industrial);
  document.camera = {{0, 1.6, 6}, {0, 1.6, 0}, CameraMode::orbit};
  // Two points behind the pane: bright floor and the dark back wall.
  const Vec3 floor{0, 0, -5};
  // Both sight lines cross the pane, which spans 0.1 to 3.1 in height at z = 0. From the eye at
  // 1.6 high and 6 away, the line to the floor point passes at about 0.73 and the line to the wall
  // point at about 1.8.
  const Vec3 wall{0, 2.2, -11.6};
  auto contrast = [&](const QImage& image) {
    return std::abs(around(image, floor).luminance() - around(image, wall).luminance());
  };
  const double bare = contrast(render(document));

  Piece pane = makePiece(Shape::glass, {0, 1.6, 0});
  pane.size = {3, 3, 0.1};
  // The pane is captured by reference and keeps the last material, but the document is copied, so
  // the scene without a pane stays as it was.
  auto withPane = [&](Material material) {
    SceneDocument copy = document;
    pane.material = material;
    copy.pieces = {pane};
    return render(copy);
  };
  const double glass = contrast(withPane(Material::glass));
  const double concrete = contrast(withPane(Material::concrete));
  // Glass may dim the view but must keep over 40 % of the bare contrast. Concrete hides both
  // points, so what contrast remains there comes from the pane's own surface.
  EXPECT_GT(glass, 0.4 * bare);
  EXPECT_GT(glass, 2 * concrete);
}

TEST_F(PictureTest, EachStageHasItsOwnBrightness) {
  std::map<Environment, double> mean;
  for (const Environment environment : environmentCatalogue()) {
    const QImage image = render(emptyScene(environment));
    mean[environment] = meanOf(image, image.rect()).luminance();
  }
  // The margins of 20 are on the 0 to 255 scale. Night only has to be darker than industrial, by
  // whatever amount.
  EXPECT_GT(mean[Environment::white], mean[Environment::industrial] + 20);
  EXPECT_GT(mean[Environment::industrial], mean[Environment::night]);
  EXPECT_GT(mean[Environment::outdoor], mean[Environment::industrial] + 20);
}

TEST_F(PictureTest, PaintedPiecesShowTheirPaint) {
  SceneDocument document = emptyScene(Environment::white);
  Piece accent = makePiece(Shape::block, {0, 0.4, 0});
  accent.style = Style::accent;
  document.pieces.push_back(accent);
  document.camera = {{0, 1.5, 4}, {0, 0.4, 0}, CameraMode::orbit};
  const QImage image = render(document);
  const Rgb face = around(image, {0.3, 0.4, 0.42});
  EXPECT_GT(face.r, face.b + 40);  // orange, not the grey of raw concrete
}

}  // namespace
}  // namespace molvar
