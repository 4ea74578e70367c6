// What a user notices of the pointer and build tools, through the controller on the real render stage:
// a pointer move while a placement is armed over a full stress scene (pick, snap, overlap test, preview),
// a pointer move while a piece is grabbed, and duplicating a 40-piece selection. Needs an OpenGL 3.3
// context for the stage's meshes: run under `xvfb-run -a`.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench_gl_context.h"
#include "controller/sandbox_controller.h"
#include "controller/tool_rules.h"
#include "scene/pieces.h"
#include "stage/stage_viewport.h"

namespace molvar {
namespace {

constexpr double kWidth = 1280;
constexpr double kHeight = 720;
constexpr int kCourses = 40;

using bench::benchAssets;
using bench::benchContext;

// A host with a hand-driven clock: frames come only when the benchmark asks for them.
class BenchHost : public ControllerHost {
 public:
  double now() const override { return clock; }
  FrameHandle requestFrame(std::function<void(double)> tick) override {
    pending = std::move(tick);
    return ++handle;
  }
  void cancelFrame(FrameHandle) override { pending = nullptr; }
  bool hidden() const override { return false; }
  std::function<void()> subscribe(InputHandlers handlers) override {
    input = std::move(handlers);
    return [this] { input.reset(); };
  }
  void capturePointer() override {}
  std::unique_ptr<Viewport> createViewport(std::string& error) override {
    return StageViewport::create(
        benchAssets(),
        [] {
          return HostSize{kWidth, kHeight, 1};
        },
        error);
  }
  AudioEngineOptions audioOptions() override { return {}; }

  void frame() {
    clock += 1000.0 / 60;
    if (auto tick = std::exchange(pending, nullptr)) tick(clock);
  }

  double clock = 1000;
  FrameHandle handle = 0;
  std::function<void(double)> pending;
  std::optional<InputHandlers> input;
};

// Towers of 40 concrete blocks on a grid 3 m apart, as the physics stress scene has them (eight make 320).
SceneDocument towers(int count) {
  SceneDocument document;
  document.id = "bench";
  document.name = "Towers";
  const Vec3 size{1.45, 0.55, 0.83};
  for (int tower = 0; tower < count; ++tower) {
    const double x = (tower % 4 - 1.5) * 3;
    const double z = (tower / 4 - 0.5) * 3;
    for (int course = 0; course < kCourses; ++course) {
      PieceOverrides overrides;
      overrides.size = size;
      overrides.material = Material::concrete;
      document.pieces.push_back(
          makePiece(Shape::block, {x, size.y / 2 + 0.001 + course * (size.y + 0.001), z}, overrides));
    }
  }
  document.camera.position = {16, 11, 24};
  document.camera.target = {0, 3, 0};
  return document;
}

struct Bench {
  BenchHost host;
  std::unique_ptr<SandboxController> controller;

  explicit Bench(const SceneDocument& document) {
    std::string error;
    controller = SandboxController::create(
        host, document, defaultPreferences(), [](const SandboxStatus&) {}, [](std::string_view) {}, error);
    if (controller) host.frame();  // one drawn frame places every mesh where picking finds it
  }

  // The window points of the pieces' centres and of the floor around them, as a user sweeps the view.
  std::vector<glm::dvec2> sweep() {
    std::vector<glm::dvec2> points;
    const PerspectiveCamera& camera = controller->render().camera().camera();
    for (const PiecePose& piece : controller->physics().poses()) {
      for (const Vec3& offset : {Vec3(0), Vec3(1.6, -piece.pose.pos.y, 0.9)}) {
        const auto point = screenPoint(camera, piece.pose.pos + offset, kWidth, kHeight);
        if (point && point->x >= 0 && point->x < kWidth && point->y >= 0 && point->y < kHeight) {
          points.push_back(*point);
        }
      }
    }
    return points;
  }
};

void BM_PointerMoveWithPlacementOverFullScene(benchmark::State& state) {
  if (!benchContext()) {
    state.SkipWithError("no OpenGL 3.3 context");
    return;
  }
  SceneDocument scene = towers(8);
  const Piece last = scene.pieces.back();
  scene.pieces.pop_back();
  Bench bench(scene);
  if (!bench.controller) {
    state.SkipWithError("no controller");
    return;
  }
  // Armed one short of the limit, then the last piece arrives: every move still picks, snaps and tests.
  bench.controller->place(Shape::cube);
  bench.controller->act([&](PhysicsWorld& world) { world.add(last); });
  const std::vector<glm::dvec2> points = bench.sweep();
  std::size_t next = 0;
  int onPieces = 0;
  for (auto _ : state) {
    const glm::dvec2& point = points[next];
    bench.host.input->move(point.x, point.y);
    next = (next + 1) % points.size();
    onPieces +=
        bench.controller->buildSession().ghost() && bench.controller->buildSession().ghost()->position.y > 1
            ? 1
            : 0;
  }
  state.counters["pieces"] = static_cast<double>(bench.controller->physics().pieceCount());
  state.counters["onPieces"] = static_cast<double>(onPieces) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PointerMoveWithPlacementOverFullScene)->Unit(benchmark::kMicrosecond);

void BM_PointerMoveDuringGrab(benchmark::State& state) {
  if (!benchContext()) {
    state.SkipWithError("no OpenGL 3.3 context");
    return;
  }
  Bench bench(towers(8));
  if (!bench.controller) {
    state.SkipWithError("no controller");
    return;
  }
  SandboxController& controller = *bench.controller;
  controller.setTool(Tool::grab);
  const PiecePose top = *controller.physics().poseOf(controller.physics().pieceIds().back());
  const auto point = screenPoint(controller.render().camera().camera(), top.pose.pos, kWidth, kHeight);
  if (!point) {
    state.SkipWithError("the top block is out of view");
    return;
  }
  bench.host.input->press(PointerPress{point->x, point->y, PointerButton::left, false});
  if (!controller.pointerTools().grabPlane()) {
    state.SkipWithError("nothing grabbed");
    return;
  }
  double dx = 0;
  for (auto _ : state) {
    dx = dx > 200 ? 0 : dx + 3;
    bench.host.input->move(point->x + dx, point->y - dx / 2);
  }
  state.counters["grabbing"] = controller.physics().grabbing() ? 1 : 0;
}
BENCHMARK(BM_PointerMoveDuringGrab)->Unit(benchmark::kMicrosecond);

void BM_DuplicateFortyPieces(benchmark::State& state) {
  if (!benchContext()) {
    state.SkipWithError("no OpenGL 3.3 context");
    return;
  }
  // Seven towers leave room under the limit for a copy of one of them.
  Bench bench(towers(7));
  if (!bench.controller) {
    state.SkipWithError("no controller");
    return;
  }
  SandboxController& controller = *bench.controller;
  controller.setMode(Mode::build);
  const std::vector<std::string> ids = controller.physics().pieceIds();
  const std::vector<std::string> tower(ids.begin(), ids.begin() + kCourses);
  int copied = 0;
  for (auto _ : state) {
    state.PauseTiming();
    controller.setSelection(tower);
    state.ResumeTiming();
    controller.duplicate();
    state.PauseTiming();
    const std::vector<std::string> copies = controller.selected().ids();
    if (copies != tower) {
      ++copied;
      controller.act([&](PhysicsWorld& world) {
        for (const std::string& id : copies) world.remove(id);
      });
    }
    state.ResumeTiming();
  }
  state.counters["copied"] = static_cast<double>(copied) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_DuplicateFortyPieces)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace molvar
