// A scene file that reaches the running window from outside it: named on the command line, or handed
// over by a later start. The host passes it to the interface and brings the window forward.
#include <gtest/gtest.h>

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "assets/asset_table.h"
#include "main/desktop_host.h"
#include "main/scene_file_drop.h"
#include "support/window_test_support.h"

namespace molvar {
// Has to stay outside the unnamed namespace, where it would declare a separate function with no
// definition.
std::span<const AssetEntry> fixtureAssetEntries();

namespace {

constexpr int kExposeWaitMs = 60000;  // the X server maps a window slowly on a loaded machine

// Content that remembers each scene file it was asked to open.
class OpeningContent : public WindowContent {
 public:
  // Paths go into the fixture's list, so a test can inspect them without reaching into the
  // content, which the host owns.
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
    // Shared by the tests and kept until the process ends, because the options carry just a
    // pointer to it.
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
    // The drop tests aim at the middle of the content widget, so the window must be on screen with
    // its final layout first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host_->window(), kExposeWaitMs));
  }

  // Drags `data` onto the middle of the window's content and drops it there, as the window system
  // delivers it; whether the window took the drag.
  bool dragAndDrop(const QMimeData& data) {
    QWidget* target = host_->window()->centralWidget();
    const QPoint middle = target->rect().center();
    QDragEnterEvent enter(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // A refused drag ends here, as a window system sends no drop to a target that declined it.
    // sendEvent() returns after the handlers have run, so the event's accepted flag can be read at
    // once.
    if (!enter.isAccepted()) return false;
    QDropEvent drop(QPointF(middle), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
  }

  // The order matters: members are destroyed in reverse, so the host and its content go before the
  // list they write to and the folder that holds the state file.
  QTemporaryDir folder_;
  std::vector<QString> opened_;
  std::unique_ptr<DesktopHost> host_;
};

// The caller owns the result; the tests put it into a unique_ptr straight away.
QMimeData* filesData(const QList<QUrl>& urls) {
  auto* data = new QMimeData;
  data->setUrls(urls);
  return data;
}

TEST_F(OpeningFilesTest, TheCommandLinesFileGoesToTheInterface) {
  // The path is handed on unchanged and the file need not exist, since the recording content never
  // opens it.
  host_->openSceneFile("/home/user/tower.molvar.json");
  EXPECT_EQ(opened_, std::vector<QString>{"/home/user/tower.molvar.json"});
}

TEST_F(OpeningFilesTest, ALaterStartBringsAMinimizedWindowBackAndHandsOnItsFile) {
  MainWindow* window = host_->window();
  window->showMinimized();
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->isMinimized(); }, kExposeWaitMs));

  // One call has to do both jobs, restore the window and pass on the file. The restored state is
  // checked without waiting, so it must be set before the call returns.
  host_->serveLaterStart("/home/user/tower.molvar.json");
  EXPECT_FALSE(window->isMinimized());
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(opened_, std::vector<QString>{"/home/user/tower.molvar.json"});
}

TEST_F(OpeningFilesTest, ALaterStartWithoutAFileOpensNothing) {
  // A later start that names no file must not reach the interface as a request with an empty path.
  host_->serveLaterStart({});
  EXPECT_TRUE(opened_.empty());
  EXPECT_TRUE(host_->window()->isVisible());
}

TEST_F(OpeningFilesTest, ASceneFileDroppedOnTheWindowGoesToTheInterface) {
  const std::unique_ptr<QMimeData> data(filesData({QUrl::fromLocalFile("/home/user/tower.molvar.json")}));
  EXPECT_TRUE(dragAndDrop(*data));
  EXPECT_EQ(opened_, std::vector<QString>{"/home/user/tower.molvar.json"});
}

TEST_F(OpeningFilesTest, WhatIsNotASceneFileCannotBeDropped) {
  struct Case {
    const char* name;
    std::unique_ptr<QMimeData> data;
  };
  // Each case lacks one thing: the picture has the wrong extension, the web address has the right
  // one but is not a local file, and the text spells out a usable path but carries no URL. A plain
  // array is used because the unique_ptr members cannot be copied out of a vector's initializer
  // list.
  Case cases[] = {
      {"a picture", std::unique_ptr<QMimeData>(filesData({QUrl::fromLocalFile("/home/user/tower.png")}))},
      {"a web address", std::unique_ptr<QMimeData>(filesData({QUrl("https://example.com/a.molvar.json")}))},
      {"plain text", std::make_unique<QMimeData>()},
  };
  cases[2].data->setText("/home/user/tower.molvar.json");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(dragAndDrop(*c.data));
  }
  EXPECT_TRUE(opened_.empty());
}

TEST(DroppedSceneFile, TakesTheFirstLocalJsonFile) {
  struct Case {
    const char* name;
    QList<QUrl> urls;
    std::optional<QString> expected;
  };
  // With c.png, d.json and e.json, the picture is passed over, d.json is taken and e.json is
  // ignored. The extension is matched in any letter case, but the path comes back as it was
  // written.
  const Case cases[] = {
      {"one scene file", {QUrl::fromLocalFile("/a/b.molvar.json")}, "/a/b.molvar.json"},
      {"any JSON file, in any case", {QUrl::fromLocalFile("/a/B.JSON")}, "/a/B.JSON"},
      {"the first of several",
       {QUrl::fromLocalFile("/a/c.png"), QUrl::fromLocalFile("/a/d.json"), QUrl::fromLocalFile("/a/e.json")},
       "/a/d.json"},
      {"no local file", {QUrl("https://example.com/a.json")}, std::nullopt},
      {"nothing", {}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::unique_ptr<QMimeData> data(filesData(c.urls));
    EXPECT_EQ(droppedSceneFile(data.get()), c.expected);
  }
  // Missing drag data counts as no scene file, so callers need no check of their own before
  // asking.
  EXPECT_EQ(droppedSceneFile(nullptr), std::nullopt);
}

}  // namespace
}  // namespace molvar
