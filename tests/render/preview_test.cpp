// The committed scenario previews still show what the render stage draws for each scenario. Software GL
// does not promise the same bytes from run to run (the order of equal-depth draws follows addresses), so
// the pictures are compared within a tolerance that a real change of stage, camera or pieces exceeds.
#include <gtest/gtest.h>

#include <QImage>

#include <cmath>

#include "gl_test_support.h"
#include "render/scenario_preview.h"
#include "scene/builders/scenarios.h"

namespace molvar {
namespace {

constexpr double kMostMeanDifference = 3;   // levels of 255, per channel
constexpr double kMostChangedShare = 0.01;  // of the pixels
constexpr int kChangedLevel = 48;

TEST(ScenarioPreview, EachCommittedPreviewMatchesAFreshRendering) {
  MOLVAR_REQUIRE_GL();
  DirectoryAssetSource assets{test::assetsFolder()};
  std::string error;
  const auto stage = RenderStage::create(
      assets,
      [] {
        return HostSize{kPreviewWidth, kPreviewHeight, 1};
      },
      error);
  ASSERT_TRUE(stage) << error;
  for (const Scenario scenario : scenarioCatalogue()) {
    const std::string key(keyOf(scenario));
    SCOPED_TRACE(key);
    const QImage fresh =
        renderPreview(*stage, makeScene(scenario, key)).convertToFormat(QImage::Format_RGB32);
    const QImage stored = QImage(QString::fromStdString(test::assetsFolder() + "/previews/" + key + ".webp"))
                              .convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(stored.isNull()) << "molvar-cli previews assets/previews writes it";
    ASSERT_EQ(stored.size(), fresh.size());
    double sum = 0;
    int changed = 0;
    for (int y = 0; y < fresh.height(); ++y) {
      for (int x = 0; x < fresh.width(); ++x) {
        const QRgb a = fresh.pixel(x, y);
        const QRgb b = stored.pixel(x, y);
        const int dr = std::abs(qRed(a) - qRed(b));
        const int dg = std::abs(qGreen(a) - qGreen(b));
        const int db = std::abs(qBlue(a) - qBlue(b));
        sum += dr + dg + db;
        if (std::max({dr, dg, db}) > kChangedLevel) ++changed;
      }
    }
    const double pixels = static_cast<double>(fresh.width()) * fresh.height();
    EXPECT_LE(sum / (3 * pixels), kMostMeanDifference);
    EXPECT_LE(changed / pixels, kMostChangedShare);
  }
}

}  // namespace
}  // namespace molvar
