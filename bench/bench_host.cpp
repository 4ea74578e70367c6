// What a user notices of the desktop host: how soon the window is on screen after the program starts, and
// how long unpacking every embedded asset takes.
//
// The window benchmark starts the real program on the current X display (run it under `xvfb-run -a`) and
// times the span from the process's start to the X server mapping its window.
#include <benchmark/benchmark.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "assets/asset_table.h"
#include "assets/embedded_assets.h"

#if defined(MOLVAR_HAVE_XCB)
#include <xcb/xcb.h>
#endif

namespace {

void BM_DecompressAllAssets(benchmark::State& state) {
  const molvar::AssetTable& table = molvar::embeddedAssets();
  std::size_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    for (const molvar::AssetEntry& entry : table.entries()) {
      const molvar::AssetRead read = molvar::decompressEntry(entry);
      if (!read.ok()) state.SkipWithError("a damaged asset entry");
      bytes += read.bytes.size();
      benchmark::DoNotOptimize(read.bytes.data());
    }
  }
  state.counters["files"] = static_cast<double>(table.entries().size());
  state.counters["megabytes"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes) * state.iterations());
}
BENCHMARK(BM_DecompressAllAssets)->Unit(benchmark::kMillisecond);

#if defined(MOLVAR_HAVE_XCB)

constexpr int kWindowWaitMs = 10000;

std::filesystem::path programPath() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "src/app/molvar";
}

// Waits for the first ordinary (not override-redirect) window to be mapped on the root.
bool waitForMappedWindow(xcb_connection_t* connection) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWindowWaitMs);
  pollfd wait{xcb_get_file_descriptor(connection), POLLIN, 0};
  while (std::chrono::steady_clock::now() < deadline) {
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
      const bool mapped = (event->response_type & 0x7F) == XCB_MAP_NOTIFY &&
                          !reinterpret_cast<xcb_map_notify_event_t*>(event)->override_redirect;
      std::free(event);
      if (mapped) return true;
    }
    if (xcb_connection_has_error(connection)) return false;
    poll(&wait, 1, 10);
  }
  return false;
}

void BM_WindowShownAfterStart(benchmark::State& state) {
  int screenNumber = 0;
  xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
  if (xcb_connection_has_error(connection)) {
    xcb_disconnect(connection);
    state.SkipWithError("no X display: run under xvfb-run -a");
    return;
  }
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
  for (int i = 0; i < screenNumber; ++i) xcb_screen_next(&screens);
  const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(connection, screens.data->root, XCB_CW_EVENT_MASK, &mask);
  xcb_flush(connection);

  // A data and runtime folder of its own, so that the runs neither read nor overwrite the user's window
  // state nor hand over to a Molvar the user has open.
  char folder[] = "/tmp/molvar-bench-XXXXXX";
  if (!mkdtemp(folder)) {
    state.SkipWithError("no temporary folder");
    return;
  }
  setenv("XDG_DATA_HOME", folder, 1);
  setenv("XDG_STATE_HOME", folder, 1);
  setenv("XDG_RUNTIME_DIR", folder, 1);
  const std::string program = programPath().string();
  char* argv[] = {const_cast<char*>(program.c_str()), nullptr};

  for (auto _ : state) {
    const auto started = std::chrono::steady_clock::now();
    pid_t child = -1;
    if (posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, environ) != 0) {
      state.SkipWithError("cannot start molvar");
      break;
    }
    const bool shown = waitForMappedWindow(connection);
    const auto elapsed = std::chrono::steady_clock::now() - started;
    state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    if (!shown) {
      state.SkipWithError("the window never appeared");
      break;
    }
  }
  std::filesystem::remove_all(folder);
  xcb_disconnect(connection);
}
BENCHMARK(BM_WindowShownAfterStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

#endif

}  // namespace
