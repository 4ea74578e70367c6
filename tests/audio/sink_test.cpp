// End to end through a real sound server: the test starts its own PulseAudio with a null output
// device, lets the engine open it through QAudioSink and checks that the graph is pulled on the
// output's thread. Skipped where PulseAudio is not installed. Every wait below ends when what it waits
// for has happened; its bound is only there so a broken sound path fails instead of hanging, and is
// generous because a loaded machine starts a sound server and its first pulls slowly.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <QCoreApplication>
#include <QThread>

#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

#include "audio/core/audio_engine.h"
#include "audio/core/wav.h"
#include "audio/qt_audio_output.h"

extern char** environ;

namespace molvar::audio {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPulseAudio = "/usr/bin/pulseaudio";
constexpr double kServerStartSeconds = 60;
constexpr double kPullSeconds = 120;

// A private PulseAudio daemon with one null sink, stopped (by its pid) when this goes out of scope.
class NullSoundServer {
 public:
  NullSoundServer() : dir_(fs::temp_directory_path() / ("molvar-pulse-" + std::to_string(::getpid()))) {
    fs::create_directories(dir_);
    ::setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
    ::setenv("HOME", dir_.c_str(), 1);
    ::setenv("PULSE_SERVER", ("unix:" + socket().string()).c_str(), 1);
    const char* args[] = {kPulseAudio,
                          "-n",
                          "--daemonize=no",
                          "--exit-idle-time=-1",
                          "--log-target=stderr",
                          "--log-level=0",
                          "-L",
                          "module-null-sink",
                          "-L",
                          "module-native-protocol-unix",
                          nullptr};
    if (::posix_spawn(&pid_, kPulseAudio, nullptr, nullptr, const_cast<char**>(args), environ) != 0) pid_ = 0;
  }

  ~NullSoundServer() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      if (!exited(2.0)) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
      }
    }
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  // Waits up to `seconds` for the server's socket.
  bool ready(double seconds) const {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
      if (pid_ > 0 && fs::exists(socket())) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

 private:
  bool exited(double seconds) const {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
      if (::waitpid(pid_, nullptr, WNOHANG) == pid_) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  fs::path socket() const { return dir_ / "pulse" / "native"; }

  fs::path dir_;
  pid_t pid_ = 0;
};

// Runs the event loop, as the program's interface thread would, until `done` (or the bound passes).
template <typename Done>
bool runUntil(Done done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(kPullSeconds);
  while (std::chrono::steady_clock::now() < until) {
    if (done()) return true;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(5);
  }
  return done();
}

// Keeps the interface thread busy, never running its event loop, until `done` (or the bound passes).
template <typename Done>
bool blockUntil(Done done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(kPullSeconds);
  while (std::chrono::steady_clock::now() < until) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return done();
}

// Everything already posted to the interface thread, handled.
void drainEvents() {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

TEST(QtAudioOutput, PlaysThroughANullSinkOnItsOwnThread) {
  if (!fs::exists(kPulseAudio)) GTEST_SKIP() << "PulseAudio is not installed";
  std::optional<NullSoundServer> server(std::in_place);
  if (!server->ready(kServerStartSeconds)) GTEST_SKIP() << "PulseAudio is installed but did not start here";

  int argc = 1;
  char name[] = "molvar_audio_sink_tests";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);

  std::vector<float> thud(2400);
  for (std::size_t i = 0; i < thud.size(); ++i) thud[i] = 0.5f * std::exp(-static_cast<float>(i) / 600.0f);
  const auto bytes = encodeWav(thud, 1, 24000);
  AudioEngineOptions options;
  options.output = qtAudioOutputFactory();
  options.fetch = immediateFetch([&](const std::string&) { return AssetBytes{bytes}; });
  AudioEngine engine(std::move(options));
  engine.settings(defaultPreferences());
  ASSERT_TRUE(engine.unlock());
  EXPECT_TRUE(engine.loopPlaying());

  // The null sink takes a moment to start consuming; then the device pulls the graph steadily.
  EXPECT_TRUE(runUntil([&] { return engine.clock() > 0.2; }));
  // With the interface thread kept from its event loop, the device keeps pulling.
  const double beforeBlock = engine.clock();
  EXPECT_TRUE(blockUntil([&] { return engine.clock() > beforeBlock + 0.1; }));

  const double clock = engine.clock();
  ImpactEvent event;
  event.power = 6;
  engine.impact(event, 1);
  EXPECT_EQ(engine.active(), 1);
  EXPECT_TRUE(runUntil([&] {
    engine.poll();
    return engine.active() == 0;  // the 0.1 s sound has played out and given back its place
  }));
  EXPECT_GT(engine.clock(), clock);

  // The sound server goes away mid-run: nothing hangs or crashes, later unlocks try again quietly.
  // Whether the output has noticed yet or not when the calls come, each must be safe.
  server.reset();
  drainEvents();
  engine.impact(event, 1);
  engine.unlock();
  engine.click();
  drainEvents();
  engine.dispose();
  EXPECT_FALSE(engine.unlock());
}

}  // namespace
}  // namespace molvar::audio
