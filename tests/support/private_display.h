// A virtual X display of the test's own, so that window tests neither need the caller's display nor
// steal focus from each other when they run side by side; and, on request, a notification area on it.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

namespace molvar::testing {

class PrivateDisplay {
 public:
  // Nothing when the X server could not be started; `reason` says why.
  static std::unique_ptr<PrivateDisplay> start(const std::string& screen, std::string& reason);
  ~PrivateDisplay();

  PrivateDisplay(const PrivateDisplay&) = delete;
  PrivateDisplay& operator=(const PrivateDisplay&) = delete;

  const std::string& name() const { return name_; }  // ":42"

  // A tray panel (trayer) on this display; false when it could not be started.
  bool startTrayPanel();
  void stopTrayPanel();

 private:
  PrivateDisplay(pid_t server, std::string name) : server_(server), name_(std::move(name)) {}

  pid_t server_ = -1;
  pid_t trayPanel_ = -1;
  std::string name_;
};

// Stops a child process: SIGTERM, then SIGKILL if it lingers.
void stopProcess(pid_t pid);

}  // namespace molvar::testing
