// What a user notices of the renderer: how long it takes to start (programs, image-based lighting,
// textures) and how much CPU one frame of the intro scene costs to prepare and submit, with its draw
// calls. Needs an OpenGL 3.3 context: run under `xvfb-run -a`.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "bench_gl_context.h"
#include "render/gl_targets.h"
#include "render/scene_renderer.h"
#include "scene/builders/scenarios.h"

namespace {

constexpr molvar::TargetSize kFrame{1280, 720};

using molvar::bench::benchAssets;
using molvar::bench::benchContext;

void BM_RendererStartup(benchmark::State& state) {
  if (!benchContext()) {
    state.SkipWithError("no OpenGL 3.3 context");
    return;
  }
  const molvar::SceneDocument intro = molvar::makeScene(molvar::Scenario::intro, "Intro");
  for (auto _ : state) {
    std::string error;
    auto scene = molvar::SceneRenderer::create(benchAssets(), error);
    scene->load(intro);
    glFinish();
    benchmark::DoNotOptimize(scene.get());
  }
}
BENCHMARK(BM_RendererStartup)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RenderIntroFrameBalanced(benchmark::State& state) {
  if (!benchContext()) {
    state.SkipWithError("no OpenGL 3.3 context");
    return;
  }
  std::string error;
  auto scene = molvar::SceneRenderer::create(benchAssets(), error);
  scene->setQuality(molvar::Quality::balanced, molvar::defaultPreferences().shadows);
  scene->load(molvar::makeScene(molvar::Scenario::intro, "Intro"));
  const molvar::gl::RenderbufferTarget offscreen = molvar::gl::makeRenderbufferTarget(kFrame);
  const GLuint framebuffer = offscreen.framebuffer.get();
  molvar::FrameStats stats = scene->draw(framebuffer, kFrame);
  glFinish();
  for (auto _ : state) {
    stats = scene->draw(framebuffer, kFrame);
    // The rasteriser's work (threads of their own under software GL) is not the frame's CPU cost.
    state.PauseTiming();
    glFinish();
    state.ResumeTiming();
  }
  state.counters["drawCalls"] = stats.drawCalls;
  state.counters["instances"] = stats.instances;
}
BENCHMARK(BM_RenderIntroFrameBalanced)->Unit(benchmark::kMicrosecond);

}  // namespace
