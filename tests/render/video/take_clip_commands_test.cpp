// `take render`: a recorded take drawn as a clip, read back with libavformat; its first and last frames
// match the frames `take render --out` draws at those moments, and its length is the take's real time.
#include <QImage>

#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include "render/video/video_readback.h"
#include "support/cli_runner.h"

namespace molvar {
namespace {

// The mean difference per channel between a decoded picture and a PNG scaled to its size.
double meanDifference(const testing::RgbPicture& picture, const std::string& png) {
  QImage frame(QString::fromStdString(png));
  if (frame.isNull() || picture.rgb.empty()) return 1e9;
  frame = frame.convertToFormat(QImage::Format_RGB888)
              .scaled(picture.width, picture.height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  double sum = 0;
  for (int y = 0; y < picture.height; ++y) {
    const std::uint8_t* row = frame.constScanLine(y);
    for (int x = 0; x < picture.width * 3; ++x) {
      sum += std::abs(static_cast<int>(row[x]) -
                      static_cast<int>(picture.rgb[static_cast<std::size_t>(y * picture.width * 3 + x)]));
    }
  }
  return sum / (3.0 * picture.width * picture.height);
}

class CliTakeClip : public testing::CliFolderTest {};

TEST_F(CliTakeClip, AClipOfATakeHasItsLengthAndStartsAndEndsAsItsFramesDo) {
  std::string text;
  const std::string scene = scenarioFile("intro", &text);
  const std::string top = nlohmann::json::parse(text)["pieces"][29]["id"];
  const std::string take = (folder() / "strike.molvar-take.json").string();
  // A second and a half, the last half second at double rate: 1.25 s of real time.
  ranDrawn({"play", scene, "--size", "192", "108", "--quality", "economy", "--frames", "75", "--do", "1 play",
            "--do", "15 act hit " + top + " 1 0 -1 0", "--do", "45 setRate 2", "--take", take});
  if (skipped_) GTEST_SKIP();
  const std::string clip = (folder() / "strike.mp4").string();
  const std::vector<std::string> drawing{"--size", "192", "108", "--quality", "economy"};
  const auto render = [&](std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"take", "render", take});
    arguments.insert(arguments.end(), drawing.begin(), drawing.end());
    return ranDrawn(arguments);
  };
  const auto rendered = render({"--clip", clip});
  const double seconds = rendered["seconds"].get<double>();
  EXPECT_NEAR(seconds, 45.0 / 60 + 60.0 / 60 / 2, 0.05);
  const std::string first = (folder() / "first.png").string();
  const std::string last = (folder() / "last.png").string();
  render({"--out", first, "--at", "0"});
  render({"--out", last, "--at", std::to_string(seconds)});

  const auto video = testing::readVideo(clip);
  ASSERT_TRUE(video);
  EXPECT_NEAR(video->fps, 30, 1e-6);
  EXPECT_NEAR(static_cast<double>(video->frames), std::round(seconds * 30) + 1, 1);
  EXPECT_LT(meanDifference(video->first, first), 5);
  EXPECT_LT(meanDifference(video->last, last), 5);
  // The strike moved the scene: each end is nearer its own frame than the other's.
  EXPECT_LT(meanDifference(video->first, first), meanDifference(video->first, last));
  EXPECT_LT(meanDifference(video->last, last), meanDifference(video->last, first));
}

}  // namespace
}  // namespace molvar
