// Saving a clip of the replay from the window: the save dialog's name, the file on success, nothing on
// a cancel, and the failure toast for a place that cannot hold a file.
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>

#include "render/video/video_encoder.h"
#include "render/video/video_readback.h"
#include "support/shell_fixture.h"
#include "ui/shell/clip_export.h"
#include "ui/shell/stage_view.h"
#include "ui/widgets/progress_bar.h"
#include "ui/widgets/segment_buttons.h"

namespace molvar::shell {
namespace {

namespace fs = std::filesystem;
using testing::openShell;
using testing::ShellWindow;
using testing::waitForStart;
using testing::waitUntil;

class ClipExportTest : public ::testing::Test {
 protected:
  // A small window that has played long enough to record a few replay frames.
  ShellWindow played(const char* folderName) {
    AppShellOptions options;
    options.chooseSaveFile = [this](const QString& suggested, const QString&) {
      suggested_ = suggested;
      return chosenFile_;
    };
    ShellWindow window = testing::startShell({.folder = folderName, .size = {780, 560}}, std::move(options));
    folder_ = window.folder;
    SandboxController* controller = window.shell->controller();
    if (controller) controller->play(true);
    EXPECT_TRUE(waitUntil([&] { return controller && controller->replay().size() >= 3; }));
    return window;
  }

  std::vector<std::string> files(const fs::path& folder) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
      names.push_back(entry.path().filename().string());
    return names;
  }

  fs::path folder_;
  std::optional<fs::path> chosenFile_;
  QString suggested_;
};

// The time left follows the rate so far once enough is done to tell it, and reads in whole seconds, then
// minutes.
TEST(ClipTimeLeft, FollowsTheRateSoFarOnceItSaysSomething) {
  struct Case {
    const char* name;
    double share, elapsedMs;
    std::optional<double> seconds;
  };
  const Case cases[] = {
      {"nothing done yet", 0, 5000, std::nullopt},
      {"too small a share", 0.02, 5000, std::nullopt},
      {"too soon", 0.5, 500, std::nullopt},
      {"a quarter in 4 s", 0.25, 4000, 12},
      {"half in 12 s", 0.5, 12000, 12},
      {"done", 1, 9000, 0},
      {"no share at all", std::nan(""), 5000, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<double> left = clipSecondsLeft(c.share, c.elapsedMs);
    ASSERT_EQ(left.has_value(), c.seconds.has_value());
    if (left) {
      EXPECT_NEAR(*left, *c.seconds, 1e-9);
    }
  }
}

TEST(ClipTimeLeft, ReadsInBothLanguages) {
  struct Case {
    std::optional<double> seconds;
    Language language;
    const char* text;
  };
  const Case cases[] = {
      {12, Language::en, "about 12 s left"},
      {12, Language::tr, "yakla\xC5\x9F\xC4\xB1k 12 sn kald\xC4\xB1"},
      {0.2, Language::en, "about 1 s left"},
      {59.5, Language::en, "about 1 min left"},
      {150, Language::en, "about 3 min left"},
      {150, Language::tr, "yakla\xC5\x9F\xC4\xB1k 3 dk kald\xC4\xB1"},
      {std::nullopt, Language::en, "working out the time left"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(clipTimeLeftText(c.seconds, c.language).toStdString(), c.text);
  }
}

TEST_F(ClipExportTest, AClipIsWrittenWhereTheUserChoseWithProgressAndSaysSoOnceComplete) {
  ShellWindow w = played("clip-saved");
  AppShell& shell = *w.shell;
  const fs::path out = folder_ / "clips";
  fs::create_directories(out);
  chosenFile_ = out / "clip.mp4";
  // The clip's own quality, chosen in the replay popover, whatever the window draws at.
  auto* quality = shell.findChild<widgets::SegmentButtons*>(QStringLiteral("clipQuality"));
  ASSERT_TRUE(quality);
  // Until one is chosen: economy on a software rasteriser, balanced on a GPU.
  const bool software = shell.stage().attachedStage()->renderer().software();
  EXPECT_EQ(quality->active(), static_cast<int>(defaultClipQuality(software)));
  EXPECT_FALSE(quality->accessibleName().isEmpty());
  for (int i = 0; i < quality->count(); ++i) EXPECT_FALSE(quality->segment(i)->accessibleName().isEmpty());
  const ClipQuality chosen = software ? ClipQuality::high : ClipQuality::economy;
  quality->segment(static_cast<int>(chosen))->click();
  EXPECT_EQ(quality->active(), static_cast<int>(chosen));
  const CaptureSize chosenSize = shell.stage().attachedStage()->clipSize(chosen);

  shell.saveClip();
  const std::string extension = preferredVideoFormat().extension;
  EXPECT_TRUE(suggested_.endsWith(QString::fromStdString("." + extension))) << suggested_.toStdString();
  ASSERT_TRUE(shell.clipRunning());
  auto* progress = shell.findChild<widgets::ProgressBar*>(QStringLiteral("clipProgress"));
  ASSERT_TRUE(progress);
  EXPECT_FALSE(progress->accessibleName().isEmpty());
  auto* timeLeft = shell.findChild<QLabel*>(QStringLiteral("clipTimeLeft"));
  ASSERT_TRUE(timeLeft);
  EXPECT_FALSE(timeLeft->isHidden());
  EXPECT_FALSE(timeLeft->text().isEmpty());
  EXPECT_EQ(timeLeft->accessibleName(), timeLeft->text());
  EXPECT_FALSE(quality->isEnabled()) << "the quality stays while a clip is written";
  ASSERT_TRUE(waitUntil([&] { return !shell.clipRunning(); }));
  EXPECT_TRUE(timeLeft->isHidden());
  EXPECT_EQ(shell.toasts().shown(), std::optional<std::string>("clipSaved"));
  EXPECT_EQ(files(out), std::vector<std::string>{"clip.mp4"});
  EXPECT_GT(fs::file_size(*chosenFile_), 0u);
  const auto video = testing::readVideo(chosenFile_->string());
  ASSERT_TRUE(video);
  EXPECT_EQ(video->width, chosenSize.buffer.width);
  EXPECT_EQ(video->height, chosenSize.buffer.height);
  w.close();
}

// The standard deviation of a picture's grey levels, 0 to 255: near 0 for a flat picture.
double greySpread(const QImage& image) {
  double sum = 0;
  double squares = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const int grey = qGray(image.pixel(x, y));
      sum += grey;
      squares += static_cast<double>(grey) * grey;
    }
  }
  const double count = static_cast<double>(image.width()) * image.height();
  return std::sqrt(std::max(0.0, squares / count - (sum / count) * (sum / count)));
}

// Every camera mode's clip shows the scene on every frame, and the live view is whole after it: one mode
// per case, so that each stays short.
class CameraModeClip : public ClipExportTest, public ::testing::WithParamInterface<CameraMode> {};

TEST_P(CameraModeClip, ShowsTheSceneAndLeavesTheLiveView) {
  const CameraMode mode = GetParam();
  ShellWindow w = played(("clip-" + std::string(keyOf(mode))).c_str());
  AppShell& shell = *w.shell;
  SandboxController& controller = *shell.controller();
  constexpr double kFlat = 4;  // grey levels of spread below which a picture is flat
  // As the window's commands do: with the view's drawing context current.
  shell.withController([&](SandboxController& c) {
    c.reset();
    c.setCamera(mode);
    c.play(true);
  });
  ASSERT_TRUE(waitUntil([&] { return controller.replay().size() >= 8; }));
  shell.withController([](SandboxController& c) {
    c.play(false);
    c.seek(2);  // scrubbed first, as a user who looks over the replay
  });
  chosenFile_ = folder_ / (std::string(keyOf(mode)) + ".mp4");
  shell.saveClip();
  ASSERT_TRUE(shell.clipRunning());
  ASSERT_TRUE(waitUntil([&] { return !shell.clipRunning(); }));
  ASSERT_EQ(shell.toasts().shown(), std::optional<std::string>("clipSaved"));
  const auto video = testing::readVideo(chosenFile_->string());
  ASSERT_TRUE(video);
  ASSERT_GT(video->frames, 10);
  for (std::size_t i = 0; i < video->spreads.size(); ++i)
    EXPECT_GT(video->spreads[i], kFlat) << "frame " << i;
  shell.withController([](SandboxController& c) { c.replayExit(); });
  EXPECT_EQ(controller.render().camera().mode(), mode);
  EXPECT_GT(greySpread(shell.stage().grabFramebuffer()), kFlat);
  w.close();
}

INSTANTIATE_TEST_SUITE_P(EveryMode, CameraModeClip,
                         ::testing::Values(CameraMode::orbit, CameraMode::free, CameraMode::fixed,
                                           CameraMode::cinema, CameraMode::debris),
                         [](const ::testing::TestParamInfo<CameraMode>& info) {
                           return std::string(keyOf(info.param));
                         });

TEST_F(ClipExportTest, ACancelledClipLeavesNoFileAndAnUnwritableFolderFails) {
  ShellWindow w = played("clip-cancel");
  AppShell& shell = *w.shell;
  const fs::path out = folder_ / "clips";
  fs::create_directories(out);
  chosenFile_ = out / "clip.mp4";
  shell.saveClip();
  ASSERT_TRUE(shell.clipRunning());
  shell.cancelClip();
  EXPECT_FALSE(shell.clipRunning());
  EXPECT_TRUE(files(out).empty());
  EXPECT_NE(shell.toasts().shown(), std::optional<std::string>("clipSaved"));

  std::ofstream(folder_ / "not-a-folder") << "x";
  chosenFile_ = folder_ / "not-a-folder" / "clip.mp4";
  shell.saveClip();
  EXPECT_FALSE(shell.clipRunning());
  EXPECT_EQ(shell.toasts().shown(), std::optional<std::string>("clipFailed"));
  w.close();
}

}  // namespace
}  // namespace molvar::shell
