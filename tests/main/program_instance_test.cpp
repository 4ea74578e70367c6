// The program `molvar` started a second time, and its command line, as a user would run them: on the
// private display, each test with a runtime folder (where the instance socket lives) of its own.
#include <signal.h>

#include <gtest/gtest.h>

#include <map>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "main/single_instance.h"
#include "scene/builders/scenarios.h"
#include "scene/storage/scene_file.h"
#include "support/window_test_support.h"

namespace molvar {
namespace {

// Generous bounds: each wait ends as soon as what it waits for has happened.
constexpr int kWindowWaitMs = 120000;
constexpr int kPollMs = 50;
constexpr int kExitWaitMs = 120000;
constexpr int kStartWaitMs = 120000;
// What a running program says on standard error once the debug lines below are asked for: its studio
// is made (its event loop then answers later starts at once), and a scene file is open.
constexpr const char* kDebugLines = "molvar.shell.debug=true;molvar.store.debug=true";
constexpr const char* kStudioRunning = "the 3D studio is running";
constexpr const char* kFileOpened = "scene file opened: ";

class ProgramInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(testing::windowTestApplication(), nullptr);
    display_ = QString::fromStdString(testing::windowTestDisplay()->name());
  }

  void TearDown() override {
    for (QProcess* program : running_) {
      program->terminate();
      if (!program->waitForFinished(kExitWaitMs)) program->kill();
      delete program;
    }
  }

  QProcessEnvironment environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display_);
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("XDG_DATA_HOME", data_.path());
    env.insert("XDG_STATE_HOME", data_.path());
    env.insert("XDG_RUNTIME_DIR", runtime_.path());
    env.insert("QT_LOGGING_RULES", kDebugLines);
    env.remove("WAYLAND_DISPLAY");
    return env;
  }

  QString socketPath() const { return QDir(runtime_.path()).filePath("app.molvar.Molvar.instance"); }

  // A program that runs until the test ends; what it says on standard error is kept in `said_`.
  QProcess& startProgram(const QStringList& arguments = {}) {
    auto* program = new QProcess;
    running_.push_back(program);
    program->setProcessEnvironment(environment());
    QObject::connect(program, &QProcess::readyReadStandardError, program,
                     [this, program] { said_[program] += program->readAllStandardError(); });
    program->start(MOLVAR_PROGRAM_PATH, arguments);
    EXPECT_TRUE(program->waitForStarted());
    return *program;
  }

  // Waits until a running program has said `line` on standard error.
  bool waitForLine(QProcess& program, const QString& line) {
    const bool said = QTest::qWaitFor(
        [&] { return said_[&program].contains(line.toUtf8()) || program.state() == QProcess::NotRunning; },
        kStartWaitMs);
    return said && said_[&program].contains(line.toUtf8());
  }

  // Waits until a running program's studio is made: from then on its event loop answers later starts.
  void waitForStudio(QProcess& program) {
    EXPECT_TRUE(waitForLine(program, kStudioRunning)) << said_[&program].toStdString();
  }

  // Runs a program to its end while this process's event loop keeps serving; its exit status, or -1.
  int runToEnd(const QStringList& arguments, const QString& workingFolder = {}) {
    QProcess program;
    program.setProcessEnvironment(environment());
    if (!workingFolder.isEmpty()) program.setWorkingDirectory(workingFolder);
    program.start(MOLVAR_PROGRAM_PATH, arguments);
    if (!program.waitForStarted()) return -1;
    if (!QTest::qWaitFor([&] { return program.state() == QProcess::NotRunning; }, kExitWaitMs)) {
      program.kill();
      program.waitForFinished();
      return -1;
    }
    output_ = program.readAllStandardOutput();
    errors_ = program.readAllStandardError();
    return program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
  }

  // The X server's windows with their names and classes.
  QString windowTree() const {
    QProcess info;
    info.start("xwininfo", {"-display", display_, "-root", "-children"});
    info.waitForFinished();
    return QString::fromUtf8(info.readAllStandardOutput());
  }

  // How many windows of Molvar the X server shows, once their number is `wanted` (or the wait ends).
  int mappedWindows(int wanted = 1) const {
    const QRegularExpression title(QStringLiteral("\"[^\"]*\u2014 Molvar\""));
    int count = 0;
    for (int waited = 0; waited < kWindowWaitMs; waited += kPollMs) {
      QProcess info;
      info.start("xwininfo", {"-display", display_, "-root", "-children"});
      info.waitForFinished();
      const QString tree = QString::fromUtf8(info.readAllStandardOutput());
      count = 0;
      for (auto matches = title.globalMatch(tree); matches.hasNext(); matches.next()) ++count;
      if (count == wanted) return count;
      QTest::qWait(kPollMs);
    }
    return count;
  }

  // A scene file of the collision scenario under `name`, in a folder of the test's own.
  QString sceneFile(const std::string& name) {
    const QString path = QDir(files_.path()).filePath(QString::fromStdString(name) + ".molvar.json");
    EXPECT_TRUE(exportSceneFile(makeScene(Scenario::collision, name), path.toStdString()));
    return path;
  }

  // The per-user store as the program left it: the draft it wrote on closing, among the rest.
  QByteArray storeText() const {
    QFile store(QDir(data_.path()).filePath("Molvar/molvar-store.json"));
    return store.open(QIODevice::ReadOnly) ? store.readAll() : QByteArray();
  }

  // Ends a running program the way the session does, so that it writes its draft.
  void endProgram(QProcess& program) {
    program.terminate();
    EXPECT_TRUE(program.waitForFinished(kExitWaitMs));
    EXPECT_EQ(program.exitCode(), 0);
    said_[&program] += program.readAllStandardError();
  }

  QTemporaryDir data_;
  QTemporaryDir runtime_;
  QTemporaryDir files_;
  QString display_;
  std::vector<QProcess*> running_;
  std::map<QProcess*, QByteArray> said_;
  QByteArray output_;
  QByteArray errors_;
};

TEST_F(ProgramInstanceTest, ASecondStartLeavesTheFirstWindowAloneAndEndsWithZeroUnlessItsFileIsMissing) {
  QProcess& first = startProgram();
  ASSERT_EQ(mappedWindows(), 1);
  EXPECT_TRUE(windowTree().contains(QStringLiteral("(\"app.molvar.Molvar\" \"app.molvar.Molvar\")")))
      << "the window's class is the desktop entry's StartupWMClass: " << windowTree().toStdString();
  waitForStudio(first);
  EXPECT_EQ(runToEnd({}), 0) << errors_.toStdString();
  // A file that is not there: the running window says so, and this start fails.
  const QString gone = QDir(files_.path()).filePath("elsewhere.molvar.json");
  EXPECT_EQ(runToEnd({gone}), 1);
  EXPECT_TRUE(errors_.contains("does not exist")) << errors_.toStdString();
  EXPECT_EQ(first.state(), QProcess::Running);
  EXPECT_EQ(mappedWindows(), 1);
}

TEST_F(ProgramInstanceTest, TheSecondStartHandsOverItsFileAsAnAbsolutePath) {
  SingleInstance running(socketPath());
  ASSERT_EQ(running.claim({}).role, InstanceRole::primary);
  std::vector<QString> received;
  running.setRequestHandler([&](const InstanceRequest& request) { received.push_back(request.sceneFile); });

  QTemporaryDir work;
  EXPECT_EQ(runToEnd({QStringLiteral("tower ş.molvar.json")}, work.path()), 0) << errors_.toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !received.empty(); }));
  EXPECT_EQ(received, std::vector<QString>{QDir(work.path()).filePath("tower ş.molvar.json")});
}

TEST_F(ProgramInstanceTest, ASocketLeftByACrashedRunIsTakenOver) {
  QProcess& crashed = startProgram();
  ASSERT_EQ(mappedWindows(), 1);
  ::kill(static_cast<pid_t>(crashed.processId()), SIGKILL);
  ASSERT_TRUE(crashed.waitForFinished(kExitWaitMs));
  ASSERT_TRUE(QFile::exists(socketPath())) << "a killed program cannot remove its socket";
  // Its window gone first, so that the count below is the next program's.
  ASSERT_EQ(mappedWindows(0), 0);

  QProcess& next = startProgram();
  EXPECT_EQ(mappedWindows(), 1);
  EXPECT_EQ(next.state(), QProcess::Running);
  waitForStudio(next);
  EXPECT_EQ(runToEnd({}), 0) << "the new program serves later starts: " << errors_.toStdString();
  EXPECT_EQ(next.state(), QProcess::Running);
}

TEST_F(ProgramInstanceTest, AGoodFileOnTheCommandLineOpensInPlaceOfTheDraft) {
  const QString file = sceneFile("Komut satırından");
  QProcess& program = startProgram({file});
  ASSERT_EQ(mappedWindows(), 1);
  EXPECT_TRUE(waitForLine(program, kFileOpened + file)) << said_[&program].toStdString();
  endProgram(program);
  EXPECT_TRUE(storeText().contains("Komut satırından")) << "the draft is the opened file's scene";
}

TEST_F(ProgramInstanceTest, ARefusedFileOnTheCommandLineSaysWhyAndOpensTheUsualScene) {
  QFile broken(QDir(files_.path()).filePath("broken.molvar.json"));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  broken.write(R"({"version": 1, "name": "Kırık"})");
  broken.close();
  QProcess& program = startProgram({broken.fileName()});
  ASSERT_EQ(mappedWindows(), 1);
  EXPECT_TRUE(waitForLine(program, "scene file refused")) << said_[&program].toStdString();
  endProgram(program);
  const QByteArray store = storeText();
  EXPECT_FALSE(store.contains("Kırık"));
  EXPECT_TRUE(store.contains("draft")) << "the usual start scene is kept as the draft";
}

TEST_F(ProgramInstanceTest, ASecondStartsFileOpensInTheRunningWindow) {
  QProcess& first = startProgram();
  ASSERT_EQ(mappedWindows(), 1);
  waitForStudio(first);
  const QString file = sceneFile("İkinci başlangıç");
  EXPECT_EQ(runToEnd({file}), 0) << errors_.toStdString();
  EXPECT_TRUE(waitForLine(first, kFileOpened + file)) << said_[&first].toStdString();
  endProgram(first);
  EXPECT_TRUE(storeText().contains("İkinci başlangıç"));
}

// The command line is read before the window system is reached: without a display, the answers and the
// refusals are the same as with one.
TEST_F(ProgramInstanceTest, VersionHelpAndAWrongLineNeedNoDisplay) {
  QProcessEnvironment env = environment();
  env.remove("DISPLAY");
  env.remove("WAYLAND_DISPLAY");
  env.remove("QT_QPA_PLATFORM");
  struct Case {
    QStringList arguments;
    int status;
    const char* out;  // how standard output starts
    const char* err;  // what standard error holds
  };
  const Case cases[] = {
      {{"--version"}, 0, "molvar " MOLVAR_VERSION "\n", ""},
      {{"-V"}, 0, "molvar " MOLVAR_VERSION "\n", ""},
      {{"--help"}, 0, "usage: molvar [FILE]\n", ""},
      {{"-h"}, 0, "usage: molvar [FILE]\n", ""},
      {{"--fullscreen"}, 2, "", "molvar: unknown option '--fullscreen' (see molvar --help)\n"},
      {{"-x"}, 2, "", "molvar: unknown option '-x' (see molvar --help)\n"},
      {{"a.molvar.json", "b.molvar.json"},
       2,
       "",
       "molvar: give at most one scene file (see molvar --help)\n"},
      {{"-platform", "offscreen", "--version"}, 0, "molvar " MOLVAR_VERSION "\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(MOLVAR_PROGRAM_PATH, c.arguments);
    ASSERT_TRUE(program.waitForFinished(kExitWaitMs));
    EXPECT_EQ(program.exitCode(), c.status);
    EXPECT_TRUE(program.readAllStandardOutput().startsWith(c.out));
    EXPECT_EQ(program.readAllStandardError().toStdString(), c.err);
  }
}

TEST_F(ProgramInstanceTest, AWrongCommandLineIsRefusedWithStatusTwoAndNoWindow) {
  struct Case {
    QStringList arguments;
    const char* message;
  };
  const Case cases[] = {
      {{"--fullscreen"}, "molvar: unknown option '--fullscreen' (see molvar --help)\n"},
      {{"a.molvar.json", "b.molvar.json"}, "molvar: give at most one scene file (see molvar --help)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(runToEnd(c.arguments), 2);
    EXPECT_TRUE(errors_.contains(c.message)) << errors_.toStdString();
    EXPECT_TRUE(output_.isEmpty());
  }
  EXPECT_FALSE(QFile::exists(socketPath()));
}

}  // namespace
}  // namespace molvar
