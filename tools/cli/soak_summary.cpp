#include "soak_summary.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sstream>
#include <string>
#include <utility>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

namespace molvar::cli {
namespace {

// Two slots, so the handler always finds a whole summary: the run writes the one not published, then
// publishes it. The summaries are a few hundred bytes; the room leaves plenty for many alert keys.
constexpr std::size_t kRoom = 64 * 1024;
struct Slot {
  std::array<char, kRoom> text{};
  std::size_t size = 0;
};
Slot slots[2];
std::atomic<int> published{-1};  // the slot to write, or -1 for none
static_assert(std::atomic<int>::is_always_lock_free, "the handler reads it");

constexpr std::array kEndingSignals{SIGABRT, SIGTERM, SIGINT, SIGHUP};
struct sigaction previous[kEndingSignals.size()];

// Only async-signal-safe calls from here on: it runs in a signal handler.
void writePublished() {
  const int slot = published.exchange(-1);
  if (slot < 0) return;
  const char* text = slots[slot].text.data();
  std::size_t left = slots[slot].size;
  while (left > 0) {
    const ssize_t written = ::write(STDOUT_FILENO, text, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    text += written;
    left -= static_cast<std::size_t>(written);
  }
}

void onEndingSignal(int signal) {
  const int saved = errno;
  writePublished();
  // Die of the same signal, so the parent sees how the run ended.
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  sigaction(signal, &standard, nullptr);
  errno = saved;
  raise(signal);
}

}  // namespace

SummaryRescue::SummaryRescue() {
  struct sigaction rescue {};
  rescue.sa_handler = onEndingSignal;
  sigemptyset(&rescue.sa_mask);
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) sigaction(kEndingSignals[i], &rescue, &previous[i]);
#if defined(__SANITIZE_ADDRESS__)
  // A sanitizer's report ends the process without a signal; it calls this on its way out.
  __sanitizer_set_death_callback(writePublished);
#endif
}

SummaryRescue::~SummaryRescue() {
  disarm();
#if defined(__SANITIZE_ADDRESS__)
  __sanitizer_set_death_callback(nullptr);
#endif
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) sigaction(kEndingSignals[i], &previous[i], nullptr);
}

void SummaryRescue::update(std::string_view summary) {
  const int slot = published.load() == 0 ? 1 : 0;
  const std::size_t size = std::min(summary.size(), kRoom);
  std::memcpy(slots[slot].text.data(), summary.data(), size);
  slots[slot].size = size;
  published.store(slot);
}

void SummaryRescue::disarm() { published.store(-1); }

void raiseWhenAsked(long long operations) {
  static const std::optional<std::pair<int, long long>> asked =
      []() -> std::optional<std::pair<int, long long>> {
    const char* text = std::getenv("MOLVAR_SOAK_RAISE");
    if (!text) return std::nullopt;
    std::istringstream in(text);
    int signal = 0;
    long long at = 0;
    if (!(in >> signal >> at)) return std::nullopt;
    return std::pair{signal, at};
  }();
  if (asked && asked->second == operations) raise(asked->first);
}

}  // namespace molvar::cli
