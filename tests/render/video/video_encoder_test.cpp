// The clip encoder and its worker on synthetic frames: what lands on disk, and that nothing does when a
// clip fails or is cancelled.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <functional>
#include <set>
#include <string_view>
#include <vector>

#include "render/video/clip_worker.h"
#include "render/video/video_encoder.h"
#include "render/video/video_readback.h"

namespace molvar::testing {
namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 64;
constexpr int kHeight = 36;

class VideoFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder_ = fs::temp_directory_path() /
              (std::string("molvar-video-") + info->name() + "-" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    path_ = (folder_ / ("clip." + preferredVideoFormat().extension)).string();
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Everything in the folder, so a test sees aside files as well as finished ones.
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_))
      names.push_back(entry.path().filename().string());
    return names;
  }

  fs::path folder_;
  std::string path_;
};

// A frame whose colour changes with its number: bottom row first, as OpenGL reads frames back.
ClipImage frameNumber(int n) {
  ClipImage image(static_cast<std::size_t>(kWidth) * kHeight * 4);
  for (std::size_t i = 0; i < image.size(); i += 4) {
    image[i] = static_cast<std::uint8_t>(40 + 5 * n);
    image[i + 1] = 120;
    image[i + 2] = static_cast<std::uint8_t>(200 - 5 * n);
    image[i + 3] = 255;
  }
  return image;
}

TEST_F(VideoFolder, AFinishedClipHasEveryFrameAtThirtyAFrameSecondAndNoAsideFileRemains) {
  std::string error;
  auto encoder = VideoEncoder::open(path_, kWidth, kHeight, 30, error);
  ASSERT_TRUE(encoder) << error;
  ClipWorker worker(std::move(encoder));
  for (int n = 0; n < 24; ++n) ASSERT_TRUE(worker.push(frameNumber(n)));
  ASSERT_TRUE(worker.finish(error)) << error;
  EXPECT_EQ(files(), std::vector<std::string>{fs::path(path_).filename().string()});

  const auto video = readVideo(path_);
  ASSERT_TRUE(video);
  EXPECT_EQ(video->codec, preferredVideoFormat().extension == "mp4" ? "h264" : "vp9");
  EXPECT_EQ(video->frames, 24);
  EXPECT_NEAR(video->duration, 24.0 / 30, 1e-3);
  EXPECT_NEAR(video->fps, 30, 1e-6);
  EXPECT_EQ(video->width, kWidth);
  EXPECT_EQ(video->height, kHeight);
  // The colours survive the trip through YUV: the first frame's red is 40, the last's 155.
  ASSERT_FALSE(video->first.rgb.empty());
  EXPECT_NEAR(video->first.rgb[0], 40, 6);
  EXPECT_NEAR(video->first.rgb[2], 200, 6);
  EXPECT_NEAR(video->last.rgb[0], 155, 6);
}

TEST_F(VideoFolder, OddSidesAreMadeEven) {
  std::string error;
  auto encoder = VideoEncoder::open(path_, 65, 37, 30, error);
  ASSERT_TRUE(encoder) << error;
  EXPECT_EQ(encoder->width(), 64);
  EXPECT_EQ(encoder->height(), 36);
}

TEST_F(VideoFolder, ACancelledClipLeavesNoFile) {
  struct Case {
    const char* name;
    bool throughWorker;
  };
  for (const Case c : {Case{"the encoder cancelled", false}, Case{"the worker cancelled", true},
                       Case{"the worker dropped", true}}) {
    SCOPED_TRACE(c.name);
    std::string error;
    auto encoder = VideoEncoder::open(path_, kWidth, kHeight, 30, error);
    ASSERT_TRUE(encoder) << error;
    EXPECT_FALSE(files().empty());  // the aside file is being written
    if (!c.throughWorker) {
      for (int n = 0; n < 10; ++n) ASSERT_TRUE(encoder->add(frameNumber(n), kWidth * 4, true, error));
      encoder->cancel();
      EXPECT_FALSE(encoder->finish(error));
    } else {
      auto worker = std::make_unique<ClipWorker>(std::move(encoder));
      for (int n = 0; n < 10; ++n) ASSERT_TRUE(worker->push(frameNumber(n)));
      if (std::string_view(c.name) == "the worker cancelled") {
        worker->cancel();
        EXPECT_FALSE(worker->push(frameNumber(0)));
        EXPECT_FALSE(worker->finish(error));
      }
      worker.reset();
    }
    EXPECT_TRUE(files().empty());
  }
}

TEST_F(VideoFolder, AFolderThatCannotBeWrittenRefusesTheClipAndCreatesNothing) {
  // A file where the folder should be: no permission bits stand in the way of root, this does.
  const fs::path notAFolder = folder_ / "plain-file";
  std::ofstream(notAFolder) << "x";
  std::string error;
  EXPECT_FALSE(VideoEncoder::open((notAFolder / "clip.mp4").string(), kWidth, kHeight, 30, error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(VideoEncoder::open((folder_ / "missing" / "clip.mp4").string(), kWidth, kHeight, 30, error));
  EXPECT_EQ(files(), std::vector<std::string>{"plain-file"});
}

TEST_F(VideoFolder, AFrameOfTheWrongSizeFailsTheClipAndLeavesNoFile) {
  std::string error;
  auto encoder = VideoEncoder::open(path_, kWidth, kHeight, 30, error);
  ASSERT_TRUE(encoder) << error;
  ClipWorker worker(std::move(encoder));
  ASSERT_TRUE(worker.push(frameNumber(0)));
  worker.push(ClipImage(16));
  EXPECT_FALSE(worker.finish(error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(files().empty());
}

unsigned modeOf(const fs::path& file) {
  struct stat info {};
  return ::stat(file.c_str(), &info) == 0 ? info.st_mode & 0777 : 0;
}

std::string textOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::set<std::string> namesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// A clip is exported by the rules of every safe write: whatever is at the chosen name, the video either
// replaces a writable regular file (a link's file, the link kept; its permissions kept) or is refused with
// nothing touched, and no file of the user's beside it is taken for scratch space.
TEST_F(VideoFolder, EachKindOfTargetIsReplacedOnlyWhenItIsAWritableRegularFile) {
  using Folder = const fs::path&;
  struct Case {
    const char* name;
    std::function<void(Folder)> prepare;  // makes what is at "clip" (and beside it)
    bool refused;
    std::string written;                // the file, relative to the folder, that then holds the video
    std::function<void(Folder)> check;  // what else must hold afterwards
  };
  const std::vector<Case> cases{
      {"nothing there yet: what the umask allows, as for any export", [](Folder) {}, false, "clip",
       [](Folder f) { EXPECT_EQ(modeOf(f / "clip"), 0644u); }},
      {"a private file keeps its permissions",
       [](Folder f) {
         std::ofstream(f / "clip") << "old";
         ::chmod((f / "clip").c_str(), 0600);
       },
       false, "clip", [](Folder f) { EXPECT_EQ(modeOf(f / "clip"), 0600u); }},
      {"a link: its file is replaced and the link stays",
       [](Folder f) {
         fs::create_directories(f / "real");
         std::ofstream(f / "real" / "file") << "old";
         fs::create_symlink("real/file", f / "clip");
       },
       false, "real/file", [](Folder f) { EXPECT_TRUE(fs::is_symlink(f / "clip")); }},
      {"a named pipe",
       [](Folder f) { ASSERT_EQ(::mkfifo((f / "clip").c_str(), 0600), 0); },
       true,
       {},
       [](Folder f) { EXPECT_TRUE(fs::is_fifo(f / "clip")); }},
      // A device node of its own where the system allows one (root), else a link to the null device.
      {"a device",
       [](Folder f) {
         if (::mknod((f / "clip").c_str(), S_IFCHR | 0600, makedev(1, 3)) != 0) {
           fs::create_symlink("/dev/null", f / "clip");
         }
       },
       true,
       {},
       [](Folder f) { EXPECT_TRUE(fs::is_character_file(f / "clip")); }},
      {"a folder",
       [](Folder f) { fs::create_directories(f / "clip"); },
       true,
       {},
       [](Folder f) { EXPECT_TRUE(fs::is_directory(f / "clip")); }},
      {"a read-only file",
       [](Folder f) {
         std::ofstream(f / "clip") << "old";
         ::chmod((f / "clip").c_str(), 0444);
       },
       true,
       {},
       [](Folder f) { EXPECT_EQ(textOf(f / "clip"), "old"); }},
      {"the user's own files beside it, of the names a writer might pick",
       [](Folder f) {
         std::ofstream(f / "clip") << "old";
         std::ofstream(f / ".clip.part") << "mine";
         std::ofstream(f / "clip.tmp") << "mine too";
       },
       false, "clip",
       [](Folder f) {
         EXPECT_EQ(textOf(f / ".clip.part"), "mine");
         EXPECT_EQ(textOf(f / "clip.tmp"), "mine too");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path f = folder_ / "kinds";
    fs::create_directories(f);
    c.prepare(f);
    const std::set<std::string> before = namesIn(f);
    const mode_t umask = ::umask(022);
    std::string error;
    auto encoder = VideoEncoder::open((f / "clip").string(), kWidth, kHeight, 30, error);
    bool finished = false;
    if (encoder) {
      for (int n = 0; n < 3; ++n) ASSERT_TRUE(encoder->add(frameNumber(n), kWidth * 4, true, error)) << error;
      finished = encoder->finish(error);
    }
    ::umask(umask);
    if (c.refused) {
      EXPECT_FALSE(encoder);
      EXPECT_FALSE(error.empty());
    } else {
      ASSERT_TRUE(finished) << error;
      const auto video = readVideo((f / c.written).string());
      ASSERT_TRUE(video);
      EXPECT_EQ(video->frames, 3);
    }
    std::set<std::string> after = namesIn(f);
    if (!c.written.empty() && !before.contains(c.written)) after.erase(c.written);
    EXPECT_EQ(after, before) << "nothing left beside the target, nothing of the user's gone";
    c.check(f);
    fs::permissions(f, fs::perms::owner_all);
    fs::remove_all(f);
  }
}

}  // namespace
}  // namespace molvar::testing
