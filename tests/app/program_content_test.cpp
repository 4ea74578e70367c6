// A scene file dropped on the real window with the real interface in it: opened through the shell's import
// (the size limit, the validator), or refused with the `invalid` toast and the scene left as it was.
#include <gtest/gtest.h>

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "app/program_content.h"
#include "main/desktop_host.h"
#include "scene/builders/scenarios.h"
#include "scene/storage/scene_file.h"
#include "support/window_test_support.h"
#include "ui/shell/app_shell.h"
#include "ui/shell/stage_view.h"

namespace molvar {
namespace {

constexpr int kStartWaitMs = 120000;

class ShellDropTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(testing::windowTestApplication(), nullptr);
    // The shell keeps its store in the per-user data folder; this test's own.
    qputenv("XDG_DATA_HOME", QFile::encodeName(data_.path()));
    HostOptions options;
    options.stateFilePath = QDir(data_.path()).filePath(".window-state.json");
    options.contentFactory = app::makeProgramContent;
    host_ = std::make_unique<DesktopHost>(std::move(options));
    ASSERT_TRUE(host_->start().ok);
    shell_ = dynamic_cast<shell::AppShell*>(host_->window()->centralWidget());
    ASSERT_NE(shell_, nullptr);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return shell_->controller() && shell_->currentStatus(); }, kStartWaitMs));
  }

  void TearDown() override {
    if (host_ && host_->window()) host_->window()->close();
    host_.reset();
  }

  void drop(const QString& file) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(file)});
    QWidget* target = &shell_->stage();
    const QPoint middle = target->rect().center();
    QDragEnterEvent enter(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent dropped(QPointF(middle), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &dropped);
  }

  QTemporaryDir data_;
  std::unique_ptr<DesktopHost> host_;
  shell::AppShell* shell_ = nullptr;
};

TEST_F(ShellDropTest, ADroppedSceneFileOpensAndARefusedOneSaysItIsInvalid) {
  const QString good = QDir(data_.path()).filePath("dropped.molvar.json");
  ASSERT_TRUE(exportSceneFile(makeScene(Scenario::collision, "Bırakılan"), good.toStdString()));
  drop(good);
  EXPECT_EQ(shell_->currentStatus()->name, "Bırakılan");

  const QString broken = QDir(data_.path()).filePath("broken.molvar.json");
  QFile file(broken);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(R"({"version": 1, "name": "Kırık"})");
  file.close();
  drop(broken);
  EXPECT_EQ(shell_->toasts().shown(), std::optional<std::string>("invalid"));
  EXPECT_EQ(shell_->currentStatus()->name, "Bırakılan");
}

}  // namespace
}  // namespace molvar
