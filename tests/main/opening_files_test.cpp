// A scene file that reaches the running window from outside it: named on the command line, or handed
// over by a later start. The host passes it to the interface and brings the window forward.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "main/assets/asset_table.h"
#include "main/desktop_host.h"
#include "window_test_support.h"

namespace molvar {
std::span<const AssetEntry> fixtureAssetEntries();

namespace {

// Content that remembers each scene file it was asked to open.
class OpeningContent : public WindowContent {
 public:
  explicit OpeningContent(std::vector<QString>& opened) : widget_(new QWidget), opened_(opened) {}
  QWidget* widget() override { return widget_; }
  void openSceneFile(const QString& path) override { opened_.push_back(path); }

 private:
  QWidget* widget_;
  std::vector<QString>& opened_;
};

class OpeningFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(testing::windowTestApplication(), nullptr);
    static const AssetTable assets = [] {
      const auto entries = fixtureAssetEntries();
      return AssetTable(std::vector<AssetEntry>(entries.begin(), entries.end()));
    }();
    HostOptions options;
    options.stateFilePath = QDir(folder_.path()).filePath(".window-state.json");
    options.windowIcon = QIcon();
    options.assets = &assets;
    options.contentFactory = [this](HostServices&) {
      return ContentResult{std::make_unique<OpeningContent>(opened_), {}};
    };
    host_ = std::make_unique<DesktopHost>(std::move(options));
    ASSERT_TRUE(host_->start().ok);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host_->window()));
  }

  QTemporaryDir folder_;
  std::vector<QString> opened_;
  std::unique_ptr<DesktopHost> host_;
};

TEST_F(OpeningFilesTest, TheCommandLinesFileGoesToTheInterface) {
  host_->openSceneFile("/home/user/tower.molvar.json");
  EXPECT_EQ(opened_, std::vector<QString>{"/home/user/tower.molvar.json"});
}

TEST_F(OpeningFilesTest, ALaterStartBringsAMinimizedWindowBackAndHandsOnItsFile) {
  MainWindow* window = host_->window();
  window->showMinimized();
  QTest::qWait(50);
  ASSERT_TRUE(window->isMinimized());

  host_->serveLaterStart("/home/user/tower.molvar.json");
  EXPECT_FALSE(window->isMinimized());
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(opened_, std::vector<QString>{"/home/user/tower.molvar.json"});
}

TEST_F(OpeningFilesTest, ALaterStartWithoutAFileOpensNothing) {
  host_->serveLaterStart({});
  EXPECT_TRUE(opened_.empty());
  EXPECT_TRUE(host_->window()->isVisible());
}

}  // namespace
}  // namespace molvar
