// The program `molvar` itself, run as a user would start it, on the private display.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "main/window_state.h"
#include "support/window_states.h"
#include "support/window_test_support.h"

namespace molvar {
namespace {

constexpr int kWindowWaitMs = 120000;
constexpr int kPollMs = 50;
// The interface writes its draft on the way out; slow on a loaded machine.
constexpr int kExitWaitMs = 120000;
constexpr int kUnusedDisplayNumber = 65000;

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(testing::windowTestApplication(), nullptr);
    display_ = QString::fromStdString(testing::windowTestDisplay()->name());
  }

  // The program's environment: its own data folder, the private display.
  QProcessEnvironment environment(const QString& display) const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display);
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("XDG_DATA_HOME", data_.path());
    env.insert("XDG_STATE_HOME", state_.path());
    // A runtime folder of the test's own, so that the programs of tests running side by side do not take
    // each other for the one running Molvar.
    env.insert("XDG_RUNTIME_DIR", runtime_.path());
    env.remove("WAYLAND_DISPLAY");
    return env;
  }

  QString statePath() const { return QDir(state_.path()).filePath("molvar/window-state.json"); }

  // The geometry "WxH+X+Y" of the program's window as the X server sees it, once it is mapped.
  QString waitForWindow() const {
    const QRegularExpression line(
        QStringLiteral("\"[^\"]*\u2014 Molvar\".*\\s(\\d+x\\d+\\+-?\\d+\\+-?\\d+)\\s"));
    for (int waited = 0; waited < kWindowWaitMs; waited += kPollMs) {
      QProcess info;
      info.start("xwininfo", {"-display", display_, "-root", "-children"});
      info.waitForFinished();
      const QRegularExpressionMatch match = line.match(QString::fromUtf8(info.readAllStandardOutput()));
      if (match.hasMatch()) return match.captured(1);
      QTest::qWait(kPollMs);
    }
    return {};
  }

  QTemporaryDir data_;
  QTemporaryDir state_;
  QTemporaryDir runtime_;
  QString display_;
};

TEST_F(ProgramTest, OpensCentredAndKeepsItsGeometryWhenAskedToEnd) {
  QProcess molvar;
  molvar.setProcessEnvironment(environment(display_));
  molvar.start(MOLVAR_PROGRAM_PATH, {});
  ASSERT_TRUE(molvar.waitForStarted());
  // Centred with room for the frame a window manager would add (the test display has none).
  EXPECT_EQ(waitForWindow(), "1440x900+238+74");
  molvar.terminate();
  ASSERT_TRUE(molvar.waitForFinished(kExitWaitMs));
  EXPECT_EQ(molvar.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(molvar.exitCode(), 0);

  const auto stored = WindowStateFile(statePath()).read();
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->width, 1440u);
  EXPECT_EQ(stored->height, 900u);
  EXPECT_EQ(stored->x, 238);
  EXPECT_EQ(stored->y, 74);
  EXPECT_FALSE(stored->maximized);
}

TEST_F(ProgramTest, OpensWhereItWasLastTime) {
  ASSERT_TRUE(WindowStateFile(statePath()).write(testing::windowAt(100, 120, 1000, 700)).ok);

  QProcess molvar;
  molvar.setProcessEnvironment(environment(display_));
  molvar.start(MOLVAR_PROGRAM_PATH, {});
  ASSERT_TRUE(molvar.waitForStarted());
  EXPECT_EQ(waitForWindow(), "1000x700+100+120");
  molvar.terminate();
  ASSERT_TRUE(molvar.waitForFinished(kExitWaitMs));
  EXPECT_EQ(molvar.exitCode(), 0);
}

TEST_F(ProgramTest, ReportsAFailedStartWithAFailureStatus) {
  QProcess molvar;
  molvar.setProcessEnvironment(environment(QStringLiteral(":%1").arg(kUnusedDisplayNumber)));
  molvar.start(MOLVAR_PROGRAM_PATH, {});
  ASSERT_TRUE(molvar.waitForFinished(kExitWaitMs));
  EXPECT_EQ(molvar.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(molvar.exitCode(), 1);
  EXPECT_TRUE(molvar.readAllStandardError().contains("Molvar could not initialize: "));
  EXPECT_FALSE(QFile::exists(statePath()));
}

}  // namespace
}  // namespace molvar
