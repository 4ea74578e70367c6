// Saving a clip of the replay from the window: the save dialog's name, the file on success, nothing on
// a cancel, and the failure toast for a place that cannot hold a file.
#include <gtest/gtest.h>

#include <QPushButton>

#include <filesystem>
#include <fstream>

#include "render/video/video_encoder.h"
#include "support/shell_fixture.h"
#include "ui/widgets/progress_bar.h"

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
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    return names;
  }

  fs::path folder_;
  std::optional<fs::path> chosenFile_;
  QString suggested_;
};

TEST_F(ClipExportTest, AClipIsWrittenWhereTheUserChoseWithProgressAndSaysSoOnceComplete) {
  ShellWindow w = played("clip-saved");
  AppShell& shell = *w.shell;
  const fs::path out = folder_ / "clips";
  fs::create_directories(out);
  chosenFile_ = out / "clip.mp4";
  shell.saveClip();
  const std::string extension = preferredVideoFormat().extension;
  EXPECT_TRUE(suggested_.endsWith(QString::fromStdString("." + extension))) << suggested_.toStdString();
  ASSERT_TRUE(shell.clipRunning());
  auto* progress = shell.findChild<widgets::ProgressBar*>(QStringLiteral("clipProgress"));
  ASSERT_TRUE(progress);
  EXPECT_FALSE(progress->accessibleName().isEmpty());
  ASSERT_TRUE(waitUntil([&] { return !shell.clipRunning(); }));
  EXPECT_EQ(shell.toast(), std::optional<std::string>("clipSaved"));
  EXPECT_EQ(files(out), std::vector<std::string>{"clip.mp4"});
  EXPECT_GT(fs::file_size(*chosenFile_), 0u);
  w.close();
}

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
  EXPECT_NE(shell.toast(), std::optional<std::string>("clipSaved"));

  std::ofstream(folder_ / "not-a-folder") << "x";
  chosenFile_ = folder_ / "not-a-folder" / "clip.mp4";
  shell.saveClip();
  EXPECT_FALSE(shell.clipRunning());
  EXPECT_EQ(shell.toast(), std::optional<std::string>("clipFailed"));
  w.close();
}

}  // namespace
}  // namespace molvar::shell
