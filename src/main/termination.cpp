/*
 * Turns a signal into a byte on a socket pair, which a notifier on the event loop reads before
 * calling the request callback. The pair is file-wide, so two watches must not exist at once.
 * Elsewhere than on Unix the callback is stored but not called.
 */
#include "main/termination.h"

#include <QSocketNotifier>

#if defined(Q_OS_UNIX)
#include <sys/socket.h>
#include <unistd.h>
#include <csignal>
#endif

namespace molvar {

#if defined(Q_OS_UNIX)

namespace {

// A signal handler may only do async-signal-safe work: it writes one byte, and the event loop does the rest.
int signalPipe[2] = {-1, -1};
constexpr int kWatchedSignals[] = {SIGTERM, SIGINT, SIGHUP};

void onSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = ::write(signalPipe[0], &byte, 1);
}

}  // namespace

TerminationWatch::TerminationWatch(std::function<void()> onRequest) : onRequest_(std::move(onRequest)) {
  // Without the pair no handler is installed, so the signals keep the effect they had.
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0) return;
  notifier_ = std::make_unique<QSocketNotifier>(signalPipe[1], QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
    char byte = 0;
    [[maybe_unused]] const ssize_t read = ::read(signalPipe[1], &byte, 1);
    if (onRequest_) onRequest_();
  });
  struct sigaction action = {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal : kWatchedSignals) sigaction(signal, &action, nullptr);
}

TerminationWatch::~TerminationWatch() {
  // Handlers go first, so none writes to a closed descriptor; the notifier goes before the
  // descriptor it watches.
  for (const int signal : kWatchedSignals) std::signal(signal, SIG_DFL);
  notifier_.reset();
  for (int& fd : signalPipe) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
}

#else

TerminationWatch::TerminationWatch(std::function<void()> onRequest) : onRequest_(std::move(onRequest)) {}
TerminationWatch::~TerminationWatch() = default;

#endif

}  // namespace molvar
