// What a user notices of the post-processing chain: the cost of one 1280 × 720 frame of the intro scene
// through the render stage at `economy` and `balanced` (straight to the screen), `high` (ambient
// occlusion) and `ultra` in the cinema camera (occlusion, depth of field, grade), with their ratios, and
// how long a double-size capture of a 1600 × 900 viewport takes from the call to the PNG bytes. Wall time
// includes waiting for the GPU to finish; `gpuMs` is the GPU's own time from timer queries; `cpuMs` is the
// processor time of the whole program, which under software GL holds the rasteriser's threads and on a
// busy machine says more than the wall time.
// The capture's `extraMB` is the most the process's resident memory rose above its level before the call
// (a software driver keeps its buffers in that memory; a GPU's own memory is not counted).
// Needs an OpenGL 3.3 context: run under `xvfb-run -a`.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>

#include "bench_gl_context.h"
#include "physics/physics_reports.h"
#include "physics/physics_world.h"
#include "render/gl_targets.h"
#include "render/render_stage.h"
#include "scene/builders/scenarios.h"

namespace {

using molvar::bench::benchAssets;
using molvar::bench::benchContext;

// An offscreen colour buffer for the stage to draw into, as the window's would be.
struct ScreenTarget : molvar::gl::RenderbufferTarget {
  ScreenTarget(int width, int height)
      : molvar::gl::RenderbufferTarget(molvar::gl::makeRenderbufferTarget({width, height})) {}
};

// The intro scenario on its stage, from its camera, at one quality.
struct IntroStage {
  molvar::SceneDocument intro = molvar::makeScene(molvar::Scenario::intro, "Intro");
  std::unique_ptr<molvar::RenderStage> stage;
  molvar::PhysicsReports reports;  // outlives the world it listens to
  molvar::PhysicsWorld world;

  IntroStage(int width, int height, molvar::Quality quality, molvar::CameraMode mode) {
    std::string error;
    stage = molvar::RenderStage::create(
        benchAssets(),
        [=] {
          return molvar::HostSize{double(width), double(height), 1};
        },
        error);
    molvar::Preferences prefs = molvar::defaultPreferences();
    prefs.quality = quality;
    stage->settings(prefs);
    stage->setEnvironment(intro.environment);
    stage->tune(intro.light);
    stage->camera().restore(intro.camera);
    stage->camera().setMode(mode);
    reports.onAdded = [this](const molvar::Piece& piece, const molvar::Pose& pose,
                             const std::optional<molvar::Shard>& shard) { stage->add(piece, pose, shard); };
    world.listen(&reports);
    world.replaceWorld(intro.pieces, intro.bonds, intro.gravity);
  }
};

double processMs() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The process's resident memory now and its peak since the last `resetPeak`, in megabytes (Linux).
double residentMB(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string prefix = std::string(field) + ":";
  while (std::getline(status, line)) {
    if (line.rfind(prefix, 0) == 0) return std::stod(line.substr(prefix.size())) / 1024;  // kB
  }
  return 0;
}

// Sets the peak back to the present (writing 5 to clear_refs); false where the kernel does not allow it.
bool resetPeak() {
  std::ofstream refs("/proc/self/clear_refs");
  refs << "5";
  refs.flush();
  return static_cast<bool>(refs);
}

// GPU time of what runs between begin and end, in milliseconds.
class GpuTimer {
 public:
  GpuTimer() { glGenQueries(1, &query_); }
  ~GpuTimer() { glDeleteQueries(1, &query_); }
  GpuTimer(const GpuTimer&) = delete;
  GpuTimer& operator=(const GpuTimer&) = delete;
  void begin() { glBeginQuery(GL_TIME_ELAPSED, query_); }
  double end() {
    glEndQuery(GL_TIME_ELAPSED);
    GLuint64 nanoseconds = 0;
    glGetQueryObjectui64v(query_, GL_QUERY_RESULT, &nanoseconds);
    return static_cast<double>(nanoseconds) / 1e6;
  }

 private:
  GLuint query_ = 0;
};

// The three qualities take turns frame by frame, so that a machine busy with other work slows them
// alike and their ratios hold.
void BM_IntroFrame1280x720(benchmark::State& state) {
  if (!benchContext()) {
    state.SkipWithError("no OpenGL 3.3 context");
    return;
  }
  struct Entry {
    const char* name;
    std::unique_ptr<IntroStage> intro;
    std::unique_ptr<ScreenTarget> screen;
    double wallMs = 0;
    double gpuMs = 0;
    double cpuMs = 0;
  };
  Entry entries[] = {
      {"economy",
       std::make_unique<IntroStage>(1280, 720, molvar::Quality::economy, molvar::CameraMode::orbit),
       {}},
      {"balanced",
       std::make_unique<IntroStage>(1280, 720, molvar::Quality::balanced, molvar::CameraMode::orbit),
       {}},
      {"high", std::make_unique<IntroStage>(1280, 720, molvar::Quality::high, molvar::CameraMode::orbit), {}},
      {"ultraCinema",
       std::make_unique<IntroStage>(1280, 720, molvar::Quality::ultra, molvar::CameraMode::cinema),
       {}},
  };
  for (Entry& entry : entries) {
    const molvar::TargetSize size = entry.intro->stage->outputSize();
    entry.screen = std::make_unique<ScreenTarget>(size.width, size.height);
    entry.intro->stage->target = entry.screen->framebuffer.get();
    entry.intro->stage->render();  // makes the chain and its buffers
  }
  glFinish();
  GpuTimer timer;
  for (auto _ : state) {
    for (Entry& entry : entries) {
      const auto start = std::chrono::steady_clock::now();
      const double cpuStart = processMs();
      timer.begin();
      entry.intro->stage->render();
      entry.gpuMs += timer.end();  // waits for the frame to finish
      entry.cpuMs += processMs() - cpuStart;
      entry.wallMs +=
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
  }
  const auto frames = static_cast<double>(state.iterations());
  for (const Entry& entry : entries) {
    state.counters[std::string(entry.name) + "Ms"] = entry.wallMs / frames;
    state.counters[std::string(entry.name) + "GpuMs"] = entry.gpuMs / frames;
    state.counters[std::string(entry.name) + "CpuMs"] = entry.cpuMs / frames;
  }
  const Entry& balanced = entries[1];
  state.counters["highOverBalanced"] = entries[2].wallMs / balanced.wallMs;
  state.counters["ultraOverBalanced"] = entries[3].wallMs / balanced.wallMs;
  state.counters["highOverBalancedGpu"] = entries[2].gpuMs / balanced.gpuMs;
  state.counters["ultraOverBalancedGpu"] = entries[3].gpuMs / balanced.gpuMs;
}
BENCHMARK(BM_IntroFrame1280x720)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

void BM_CaptureDoubleOf1600x900(benchmark::State& state) {
  if (!benchContext()) {
    state.SkipWithError("no OpenGL 3.3 context");
    return;
  }
  IntroStage intro(1600, 900, molvar::Quality::high, molvar::CameraMode::orbit);
  ScreenTarget screen(1600, 900);
  intro.stage->target = screen.framebuffer.get();
  intro.stage->render();
  glFinish();
  std::size_t bytes = 0;
  double extraMB = 0;
  bool peaks = true;
  for (auto _ : state) {
    peaks = resetPeak() && peaks;
    const double before = residentMB("VmRSS");
    const molvar::CaptureResult shot = intro.stage->capture(2);
    glFinish();
    extraMB = std::max(extraMB, residentMB("VmHWM") - before);
    if (!shot.ok()) {
      state.SkipWithError(shot.failure.c_str());
      return;
    }
    bytes = shot.png.size();
  }
  state.counters["pngMB"] = static_cast<double>(bytes) / 1e6;
  if (peaks) state.counters["extraMB"] = extraMB;
}
BENCHMARK(BM_CaptureDoubleOf1600x900)->Unit(benchmark::kMillisecond)->Iterations(4);

}  // namespace
