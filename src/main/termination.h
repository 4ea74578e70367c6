// The system's request to end the program (SIGTERM at logout or shutdown, SIGINT, SIGHUP) taken as an
// ordinary quit on the event loop, so the interface's closing work and the window state are not lost.
#pragma once

#include <functional>
#include <memory>

class QSocketNotifier;

namespace molvar {

class TerminationWatch {
 public:
  explicit TerminationWatch(std::function<void()> onRequest);
  ~TerminationWatch();

  TerminationWatch(const TerminationWatch&) = delete;
  TerminationWatch& operator=(const TerminationWatch&) = delete;

 private:
  std::function<void()> onRequest_;
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace molvar
