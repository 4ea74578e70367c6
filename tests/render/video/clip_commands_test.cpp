// Clips made by molvar-cli: `play --clip` from the replay buffer and `render --clip` from every step,
// read back with libavformat and compared with the stage's captures of the same moments.
#include <QImage>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include "render/video/video_readback.h"
#include "support/cli_runner.h"

namespace molvar {
namespace {

using testing::runCli;

class CliClip : public testing::CliFolderTest {
 protected:
  void SetUp() override {
    CliFolderTest::SetUp();
    std::string text;
    file_ = scenarioFile("intro", &text);
    topBlock_ = nlohmann::json::parse(text)["pieces"][29]["id"];
  }

  // Two seconds of intro with a strike at half a second, small and at economy so that it stays quick.
  std::vector<std::string> twoSeconds(const std::vector<std::string>& extra) const {
    std::vector<std::string> arguments{"play",
                                       file_,
                                       "--size",
                                       "192",
                                       "108",
                                       "--quality",
                                       "economy",
                                       "--frames",
                                       "120",
                                       "--do",
                                       "1 play",
                                       "--do",
                                       "30 act hit " + topBlock_ + " 1 0 -1 0"};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return arguments;
  }

  std::string file_;
  std::string topBlock_;
};

// A PNG capture as RGB rows at the decoded picture's size.
QImage captureAt(const std::string& png, const testing::RgbPicture& picture) {
  QImage capture(QString::fromStdString(png));
  if (capture.isNull()) return capture;
  return capture.convertToFormat(QImage::Format_RGB888)
      .scaled(picture.width, picture.height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

int channelDifference(const QImage& capture, const testing::RgbPicture& picture, int x, int y) {
  const std::uint8_t* row = capture.constScanLine(y);
  const std::uint8_t* decoded = picture.rgb.data() + static_cast<std::size_t>(y * picture.width + x) * 3;
  int sum = 0;
  for (int c = 0; c < 3; ++c)
    sum += std::abs(static_cast<int>(row[x * 3 + c]) - static_cast<int>(decoded[c]));
  return sum;
}

// The mean difference per channel between a decoded picture and a capture, over every pixel or, with a
// mask, over the pixels it marks.
double meanDifference(const testing::RgbPicture& picture, const QImage& capture,
                      const std::vector<bool>* mask = nullptr) {
  if (capture.isNull() || picture.rgb.empty()) return 1e9;
  double sum = 0;
  long long counted = 0;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      if (mask && !(*mask)[static_cast<std::size_t>(y * picture.width + x)]) continue;
      sum += channelDifference(capture, picture, x, y);
      ++counted;
    }
  }
  return counted ? sum / (3.0 * static_cast<double>(counted)) : 1e9;
}

// The pixels where two captures clearly differ: where the scene moved between them.
std::vector<bool> changedPixels(const QImage& a, const QImage& b) {
  std::vector<bool> mask(static_cast<std::size_t>(a.width()) * a.height());
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width() * 3; x += 3) {
      int sum = 0;
      for (int c = 0; c < 3; ++c) sum += std::abs(a.constScanLine(y)[x + c] - b.constScanLine(y)[x + c]);
      mask[static_cast<std::size_t>(y * a.width() + x / 3)] = sum > 60;
    }
  }
  return mask;
}

TEST_F(CliClip, ATwoSecondIntroClipHasTheReplaysFramesAndStartsAndEndsAsItsCapturesDo) {
  const std::string clip = (folder() / "intro.mp4").string();
  const std::string first = (folder() / "first.png").string();
  const std::string last = (folder() / "last.png").string();
  // The replay's first frame captured, then its clip; the same run again for the last frame.
  const auto json =
      ranDrawn(twoSeconds({"--do", "121 seek 0", "--out", first, "--scale", "1", "--clip", clip}));
  if (skipped_) GTEST_SKIP();
  ranDrawn(twoSeconds({"--do", "121 seek 1000", "--out", last, "--scale", "1"}));

  const auto video = testing::readVideo(clip);
  ASSERT_TRUE(video);
  // 120 frames at 60 Hz record about 21 frames 0.095 s apart: the span from the first to the last, at
  // 30 frames a second, both ends included.
  const int recorded = json["status"]["rewindable"].get<int>();
  ASSERT_GE(recorded, 16);
  ASSERT_LE(recorded, 22);
  EXPECT_NEAR(video->fps, 30, 1e-6);
  EXPECT_GE(video->frames, 3 * (recorded - 1) - 2);
  EXPECT_LE(video->frames, 3 * (recorded - 1) + 1);
  EXPECT_NEAR(video->duration, static_cast<double>(video->frames) / 30, 1e-3);
  // Economy draws at 0.65 of the window: 124 × 70.
  EXPECT_EQ(video->width, 124);
  EXPECT_EQ(video->height, 70);

  // Within the encoder's loss everywhere; and where the strike moved pieces, each end is nearer its own
  // capture than the other's, so the comparison can tell the ends apart.
  const QImage firstShot = captureAt(first, video->first);
  const QImage lastShot = captureAt(last, video->last);
  EXPECT_LT(meanDifference(video->first, firstShot), 5);
  EXPECT_LT(meanDifference(video->last, lastShot), 5);
  const std::vector<bool> moved = changedPixels(firstShot, lastShot);
  ASSERT_GE(std::count(moved.begin(), moved.end(), true), 10);
  EXPECT_LT(meanDifference(video->first, firstShot, &moved), meanDifference(video->first, lastShot, &moved));
  EXPECT_LT(meanDifference(video->last, lastShot, &moved), meanDifference(video->last, firstShot, &moved));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder()), {}), 4);  // no aside file left
}

TEST_F(CliClip, AClipIntoAFolderThatCannotBeWrittenFailsAndLeavesNothing) {
  const auto plain = writeFile("plain", "x");
  const auto run = runCli(twoSeconds({"--frames", "90", "--clip", plain + "/clip.mp4"}));
  MOLVAR_SKIP_WITHOUT_GL(run);
  EXPECT_NE(run.status, 0);
  EXPECT_NE(run.err.find("the clip failed"), std::string::npos) << run.err;
}

TEST_F(CliClip, RenderWritesEverySimulatedStepAtSixtyFramesASecond) {
  const std::string clip = (folder() / "steps.mp4").string();
  const auto run = runCli({"render", file_, "--size", "96", "54", "--quality", "economy", "--seconds", "0.5",
                           "--act", "0.1 hit " + topBlock_ + " 1 0 -1 0", "--clip", clip});
  MOLVAR_SKIP_WITHOUT_GL(run);
  ASSERT_EQ(run.status, 0) << run.err;
  const auto video = testing::readVideo(clip);
  ASSERT_TRUE(video);
  EXPECT_EQ(video->frames, 31);  // the start and each of the 30 steps
  EXPECT_NEAR(video->fps, 60, 1e-6);
  EXPECT_NEAR(video->duration, 31.0 / 60, 1e-3);
}

}  // namespace
}  // namespace molvar
