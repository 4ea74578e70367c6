#include "support/private_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

namespace molvar::testing {

namespace {

// Xvfb compiles its keymap before it accepts anyone: slow on a loaded machine.
constexpr int kServerStartTimeoutMs = 120000;
constexpr auto kStopGrace = std::chrono::milliseconds(2000);
constexpr auto kPollStep = std::chrono::milliseconds(10);

// Everything the child needs is made before the fork: in a process with threads, the child may only do
// async-signal-safe work until it execs.
pid_t spawn(const std::vector<std::string>& args, const std::string& display, int keepFd) {
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> environment;
  for (char** entry = environ; *entry; ++entry) {
    const std::string text = *entry;
    if (!display.empty() && text.starts_with("DISPLAY=")) continue;
    environment.push_back(text);
  }
  if (!display.empty()) environment.push_back("DISPLAY=" + display);
  std::vector<char*> envp;
  for (std::string& text : environment) envp.push_back(text.data());
  envp.push_back(nullptr);

  const pid_t pid = fork();
  if (pid != 0) return pid;
  // Keep the tools' chatter out of the test log.
  const int devNull = open("/dev/null", O_WRONLY);
  if (devNull >= 0) {
    dup2(devNull, STDOUT_FILENO);
    dup2(devNull, STDERR_FILENO);
  }
  for (int fd = 3; fd < 1024; ++fd) {
    if (fd != keepFd) close(fd);
  }
  execvpe(argv[0], argv.data(), envp.data());
  _exit(127);
}

}  // namespace

void stopProcess(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + kStopGrace;
  while (std::chrono::steady_clock::now() < deadline) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return;
    std::this_thread::sleep_for(kPollStep);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

std::unique_ptr<PrivateDisplay> PrivateDisplay::start(const std::string& screen, std::string& reason) {
  int ready[2];
  if (pipe(ready) != 0) {
    reason = "no pipe";
    return nullptr;
  }
  // Xvfb picks a free display number itself and writes it to the pipe once it accepts connections.
  const pid_t server = spawn({"Xvfb", "-displayfd", std::to_string(ready[1]), "-screen", "0", screen,
                              "-nolisten", "tcp", "-noreset"},
                             {}, ready[1]);
  close(ready[1]);
  std::string number;
  pollfd wait{ready[0], POLLIN, 0};
  while (number.find('\n') == std::string::npos && poll(&wait, 1, kServerStartTimeoutMs) > 0) {
    char buffer[16];
    const ssize_t got = read(ready[0], buffer, sizeof buffer);
    if (got <= 0) break;
    number.append(buffer, static_cast<std::size_t>(got));
  }
  close(ready[0]);
  if (server < 0 || number.find('\n') == std::string::npos) {
    stopProcess(server);
    reason = "Xvfb did not start";
    return nullptr;
  }
  number.erase(number.find('\n'));
  return std::unique_ptr<PrivateDisplay>(new PrivateDisplay(server, ":" + number));
}

PrivateDisplay::~PrivateDisplay() {
  stopTrayPanel();
  stopProcess(server_);
}

bool PrivateDisplay::startTrayPanel() {
  if (trayPanel_ > 0) return true;
  trayPanel_ = spawn({"trayer", "--edge", "top", "--align", "right", "--widthtype", "pixel", "--width", "120",
                      "--heighttype", "pixel", "--height", "32"},
                     name_, -1);
  return trayPanel_ > 0;
}

void PrivateDisplay::stopTrayPanel() {
  stopProcess(trayPanel_);
  trayPanel_ = -1;
}

}  // namespace molvar::testing
