// One Molvar per user: a later start hands its request to the running one over the local socket, and a
// socket left behind by a crashed run is taken over. The later start runs on a thread of its own, as it
// would in a process of its own, while the test's event loop serves it.
#include "main/single_instance.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <future>
#include <optional>
#include <vector>

namespace molvar {
namespace {

// Longer than the server's silence limit, which one case waits out, and generous for a loaded machine.
constexpr int kServeWaitMs = 60000;

QCoreApplication& application() {
  static int argc = 1;
  static char name[] = "molvar_main_instance_tests";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  return app;
}

// Runs the event loop until `done` holds or the wait runs out.
template <typename Done>
bool serveUntil(Done done) {
  QDeadlineTimer deadline(kServeWaitMs);
  while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return done();
}

class SingleInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    application();
    ASSERT_TRUE(folder_.isValid());
    socketPath_ = QDir(folder_.path()).filePath("molvar.instance");
  }

  // A later start on its own thread; the test's loop serves it until it has its answer.
  InstanceClaim laterStart(const InstanceRequest& request) {
    auto claim = std::async(std::launch::async, [this, request] {
      SingleInstance later(socketPath_);
      return later.claim(request);
    });
    EXPECT_TRUE(
        serveUntil([&] { return claim.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    return claim.get();
  }

  // The first start: it listens and records what later starts hand it.
  std::unique_ptr<SingleInstance> firstStart() {
    auto first = std::make_unique<SingleInstance>(socketPath_);
    const InstanceClaim claim = first->claim({});
    EXPECT_EQ(claim.role, InstanceRole::primary);
    EXPECT_TRUE(claim.error.isEmpty()) << claim.error.toStdString();
    EXPECT_TRUE(first->listening());
    first->setRequestHandler(
        [this](const InstanceRequest& request) { received_.push_back(request.sceneFile); });
    return first;
  }

  QTemporaryDir folder_;
  QString socketPath_;
  std::vector<QString> received_;
};

TEST_F(SingleInstanceTest, ALaterStartHandsItsFileToTheRunningOneAndEnds) {
  const auto first = firstStart();
  const QString file = QDir(folder_.path()).filePath("tower.molvar.json");

  const InstanceClaim claim = laterStart({file});
  EXPECT_EQ(claim.role, InstanceRole::handedOver);
  ASSERT_TRUE(serveUntil([&] { return !received_.empty(); }));
  EXPECT_EQ(received_, std::vector<QString>{file});
}

// The running one still hears of the file (to say in its window that it is not there); the later start is
// told, and fails.
TEST_F(SingleInstanceTest, ALaterStartWhoseFileTheRunningOneRefusesFails) {
  const auto first = firstStart();
  first->setRequestCheck([](const InstanceRequest& request) { return !request.sceneFile.contains("gone"); });
  const QString gone = QDir(folder_.path()).filePath("gone.molvar.json");
  const InstanceClaim claim = laterStart({gone});
  EXPECT_EQ(claim.role, InstanceRole::refused);
  EXPECT_TRUE(claim.error.contains(gone)) << claim.error.toStdString();
  ASSERT_TRUE(serveUntil([&] { return !received_.empty(); }));
  EXPECT_EQ(received_, std::vector<QString>{gone});
  EXPECT_EQ(laterStart({}).role, InstanceRole::handedOver) << "the refusal was of that file only";
}

TEST_F(SingleInstanceTest, ALaterStartWithoutAFileOnlyAsksForTheWindow) {
  const auto first = firstStart();
  EXPECT_EQ(laterStart({}).role, InstanceRole::handedOver);
  ASSERT_TRUE(serveUntil([&] { return !received_.empty(); }));
  EXPECT_EQ(received_, std::vector<QString>{QString()});
}

TEST_F(SingleInstanceTest, TheRunningOneServesOneLaterStartAfterAnother) {
  const auto first = firstStart();
  const QString a = QDir(folder_.path()).filePath("a.molvar.json");
  const QString b = QDir(folder_.path()).filePath("b ş.molvar.json");
  EXPECT_EQ(laterStart({a}).role, InstanceRole::handedOver);
  EXPECT_EQ(laterStart({b}).role, InstanceRole::handedOver);
  ASSERT_TRUE(serveUntil([&] { return received_.size() == 2; }));
  EXPECT_EQ(received_, (std::vector<QString>{a, b}));
}

// What a run that ended without cleaning up can leave at the socket's path.
void leaveDeadSocket(const QString& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const QByteArray bytes = QFile::encodeName(path);
  ASSERT_LT(static_cast<std::size_t>(bytes.size()), sizeof address.sun_path);
  std::copy(bytes.begin(), bytes.end(), address.sun_path);
  // Bound but never listening, then closed: the file stays and nobody answers on it.
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(fd);
}

void leaveOrdinaryFile(const QString& path) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("left over");
}

TEST_F(SingleInstanceTest, WhatACrashedRunLeftBehindIsTakenOver) {
  struct Case {
    const char* name;
    void (*leave)(const QString&);
  };
  const Case cases[] = {{"a socket nobody listens on", leaveDeadSocket},
                        {"an ordinary file", leaveOrdinaryFile}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    received_.clear();
    c.leave(socketPath_);
    ASSERT_TRUE(QFile::exists(socketPath_));
    {
      const auto first = firstStart();
      EXPECT_EQ(laterStart({}).role, InstanceRole::handedOver);
      EXPECT_TRUE(serveUntil([&] { return received_.size() == 1; }));
    }
    EXPECT_FALSE(QFile::exists(socketPath_)) << "the socket goes with the program that listened on it";
  }
}

TEST_F(SingleInstanceTest, BytesThatAreNotARequestAreDroppedAndServingGoesOn) {
  const auto first = firstStart();
  const QByteArray strangers[] = {
      QByteArray("GET / HTTP/1.1\r\n\r\n"),
      QByteArray("MOLVAR\x01\xff\xff\xff\xff", 11),                    // a path longer than any
      QByteArray("MOLVAR\x01\x00\x00\x00\x0arelative/x", 7 + 4 + 10),  // not an absolute path
  };
  for (const QByteArray& bytes : strangers) {
    SCOPED_TRACE(bytes.toStdString());
    QLocalSocket stranger;
    stranger.connectToServer(socketPath_);
    ASSERT_TRUE(stranger.waitForConnected(kServeWaitMs));
    stranger.write(bytes);
    stranger.flush();
    EXPECT_TRUE(serveUntil([&] { return stranger.state() == QLocalSocket::UnconnectedState; }));
  }
  EXPECT_TRUE(received_.empty());
  EXPECT_EQ(laterStart({}).role, InstanceRole::handedOver);
  EXPECT_TRUE(serveUntil([&] { return received_.size() == 1; }));
}

// Clients that connect and say nothing (here more than the system's usual backlog of 50, all connected
// before the running one turns its event loop) are taken in one turn and, beyond a few, dropped at once, so
// a later start behind them is served without waiting for any of them to time out.
TEST_F(SingleInstanceTest, IdleClientsAreTakenInOneTurnAndCannotCrowdOutALaterStart) {
  const auto first = firstStart();
  constexpr int kIdleClients = 60;
  std::vector<int> idle;
  for (int i = 0; i < kIdleClients; ++i) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(socketPath_);
    ASSERT_LT(static_cast<std::size_t>(path.size()), sizeof address.sun_path);
    std::copy(path.begin(), path.end(), address.sun_path);
    ASSERT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << errno;
    idle.push_back(fd);
  }
  // One turn of the event loop takes every waiting connection and keeps only the newest few.
  QCoreApplication::processEvents();
  EXPECT_LE(first->clientCount(), 8);
  int dropped = 0;
  for (const int fd : idle) {
    char byte = 0;
    dropped += ::recv(fd, &byte, 1, MSG_DONTWAIT) == 0 ? 1 : 0;  // the server's end is closed
  }
  EXPECT_GE(dropped, kIdleClients - 8);

  EXPECT_EQ(laterStart({}).role, InstanceRole::handedOver);
  EXPECT_TRUE(serveUntil([&] { return received_.size() == 1; }));
  for (const int fd : idle) ::close(fd);
}

TEST(DefaultInstanceSocket, LivesInTheUsersRuntimeFolder) {
  application();
  QTemporaryDir runtime;
  ASSERT_TRUE(runtime.isValid());
  const QByteArray previous = qgetenv("XDG_RUNTIME_DIR");
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
  EXPECT_EQ(defaultInstanceSocketPath(), QDir(runtime.path()).filePath("app.molvar.Molvar.instance"));
  qputenv("XDG_RUNTIME_DIR", previous);
}

}  // namespace
}  // namespace molvar
