// The soak's summary when the run does not reach its end. The counts are printed once, at the end; a run
// that dies of an abort (a failed assertion, std::terminate, a sanitizer's report) or of a signal that ends
// it (SIGTERM, SIGINT, SIGHUP) would take them down with it. So while a `SummaryRescue` lives, the summary
// so far is kept written out after every operation, and the dying process writes the latest one to
// standard output before it goes, then dies of the same cause.
#pragma once

#include <string_view>

namespace molvar::cli {

class SummaryRescue {
 public:
  SummaryRescue();   // installs the handlers; one rescue at a time
  ~SummaryRescue();  // restores the handlers the process had
  SummaryRescue(const SummaryRescue&) = delete;
  SummaryRescue& operator=(const SummaryRescue&) = delete;

  // The summary to write if the run dies from here on; one longer than the room kept is cut short.
  void update(std::string_view summary);
  // The run printed its own summary: nothing more is written.
  void disarm();
};

// A test's way to end a run by a signal at a known point: "SIGNAL OPERATION" in MOLVAR_SOAK_RAISE raises
// that signal once the run has done that many operations. Nothing without the variable.
void raiseWhenAsked(long long operations);

}  // namespace molvar::cli
