// The headless viewport and a host with a hand-driven clock, so the controller runs without a window or a
// GPU: tests set the clock, deliver display frames and input, and read what was drawn.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "controller/controller_host.h"
#include "controller/sandbox_controller.h"
#include "controller/viewport.h"
#include "scene/pieces.h"
#include "stage/headless/headless_viewport.h"

namespace molvar {

// What no user operation does, done to a controller's world as the engine itself would: a fault, an
// impact of a chosen strength, a piece gone or grown by itself, a script that changes the settings.
struct ControllerProbe {
  static PhysicsWorld& world(SandboxController& controller) { return *controller.physics_; }
  static PhysicsListener& listener(SandboxController& controller) { return controller; }
  template <typename Change>
  static void adjust(SandboxController& controller, Change change) {
    PhysicsSettings settings = controller.physics().settings();
    change(settings);
    world(controller).configure(std::move(settings));
  }
};

}  // namespace molvar

namespace molvar::testing {

struct DrawCall {
  double frameDt = 0;
  double simDt = 0;
  double gravity = 0;
  Vec3 wind{0, 0, 0};
  std::optional<Vec3> follow;
};

// The headless viewport the CLI's soak runs on, its books open to the tests, with what the controller asked
// of it counted and its picks, gizmo and context scripted by the test.
class FakeViewport : public HeadlessViewport {
 public:
  static constexpr double kWidth = 1280;
  static constexpr double kHeight = 720;

  FakeViewport() : HeadlessViewport(kWidth, kHeight) {}

  std::map<std::string, HeadlessMesh>& meshes = meshes_;
  CameraRig& rig = rig_;
  int adds = 0;
  int removes = 0;
  std::vector<std::string> selection;
  bool grid = false;
  std::optional<Piece> ghost;
  bool ghostBlocked = false;
  int arrows = 0;
  bool debugShown = false;
  bool gizmo = false;
  PivotPose gizmoPivot;
  GizmoMode gizmoMode = GizmoMode::translate;
  GizmoSnaps gizmoSnaps;
  std::function<void(bool)> dragging;
  std::function<void()> changed;
  std::optional<Environment> environment;
  int environmentBuilds = 0;
  std::optional<SceneLight> light;
  std::optional<Preferences> prefs;
  std::vector<ImpactEvent> dust;
  int dustClears = 0;
  std::vector<DrawCall> draws;
  bool isLost = false;
  std::function<void()> contextChanged = [] {};
  bool disposed = false;
  std::optional<HitResult> nextPick;  // what the next pick answers

  void add(const Piece& piece, const Pose& pose, const std::optional<Shard>& shard) override {
    ++adds;
    HeadlessViewport::add(piece, pose, shard);
  }
  void remove(const std::string& id) override {
    ++removes;
    HeadlessViewport::remove(id);
  }
  void select(std::span<const std::string> ids) override { selection.assign(ids.begin(), ids.end()); }

  void buildMode(bool on) override {
    grid = on;
    if (!on) ghost.reset();
  }
  void preview(const std::optional<Piece>& piece, bool blocked) override {
    ghost = piece;
    ghostBlocked = blocked;
  }
  void showArrow(const Vec3&, const Vec3&, double) override { ++arrows; }
  void showDebug(std::optional<std::span<const float>> vertices, std::optional<std::span<const float>>,
                 std::span<const Vec3>) override {
    debugShown = vertices.has_value();
  }

  std::optional<HitResult> pick(double, double) override { return nextPick; }

  void attachGizmo(const PivotPose& pivot, GizmoMode mode, const GizmoSnaps& snaps) override {
    gizmo = true;
    gizmoPivot = pivot;
    gizmoMode = mode;
    gizmoSnaps = snaps;
  }
  void detachGizmo() override { gizmo = false; }
  bool gizmoAttached() const override { return gizmo; }
  PivotPose pivot() const override { return gizmoPivot; }
  bool gizmoPointerDown(double, double) override { return false; }
  void gizmoPointerMove(double, double) override {}
  void gizmoPointerUp() override {}
  std::function<void()> subscribeGizmo(std::function<void(bool)> onDragging,
                                       std::function<void()> onChanged) override {
    dragging = std::move(onDragging);
    changed = std::move(onChanged);
    return [this] {
      dragging = nullptr;
      changed = nullptr;
    };
  }

  void settings(const Preferences& given) override {
    prefs = given;
    HeadlessViewport::settings(given);
  }
  void setEnvironment(Environment key) override {
    environment = key;
    ++environmentBuilds;
  }
  bool hasBackground() const override { return environment.has_value(); }
  void tune(const SceneLight& given) override { light = given; }
  void emitDust(const ImpactEvent& event) override { dust.push_back(event); }
  void clearDust() override { ++dustClears; }

  void draw(double frameDt, double simDt, double gravity, const Vec3& wind,
            const std::optional<Vec3>& follow) override {
    if (isLost) return;
    HeadlessViewport::draw(frameDt, simDt, gravity, wind, follow);
    draws.push_back({frameDt, simDt, gravity, wind, follow});
  }
  bool lost() const override { return isLost; }
  void onContextChange(std::function<void()> onChanged) override { contextChanged = std::move(onChanged); }
  void dispose() override { disposed = true; }
};

class FakeHost : public ControllerHost {
 public:
  double clock = 1000;  // ms; never 0, which the controller reads as "no previous frame"
  bool isHidden = false;
  bool failViewport = false;
  FakeViewport* viewport = nullptr;  // the one made for the controller, owned by it
  std::function<void(double)> pending;
  FrameHandle pendingHandle = 0;
  FrameHandle nextHandle = 1;
  int cancelled = 0;
  std::optional<InputHandlers> input;
  int inputRemoved = 0;
  int captures = 0;

  double now() const override { return clock; }
  FrameHandle requestFrame(std::function<void(double)> tick) override {
    pending = std::move(tick);
    pendingHandle = nextHandle++;
    return pendingHandle;
  }
  void cancelFrame(FrameHandle frame) override {
    if (frame == pendingHandle) {
      pending = nullptr;
      ++cancelled;
    }
  }
  bool hidden() const override { return isHidden; }
  std::function<void()> subscribe(InputHandlers handlers) override {
    input = std::move(handlers);
    return [this] {
      input.reset();
      ++inputRemoved;
    };
  }
  void capturePointer() override { ++captures; }
  std::unique_ptr<Viewport> createViewport(std::string& error) override {
    if (failViewport) {
      error = "no drawing context";
      return nullptr;
    }
    auto made = std::make_unique<FakeViewport>();
    viewport = made.get();
    return made;
  }
  AudioEngineOptions audioOptions() override { return {}; }
  // The step budget's clock stands still: a loaded machine never drops a step a test counts on.
  std::function<double()> workClock() const override {
    return [] { return 0.0; };
  }

  // Delivers the pending display frame at `timestamp` ms; false when none was asked for.
  bool frame(double timestamp) {
    clock = timestamp;
    if (!pending) return false;
    auto tick = std::exchange(pending, nullptr);
    tick(timestamp);
    return true;
  }
};

using molvar::ControllerProbe;

// A controller on a fake host, with every status and alert it raised.
struct ControllerRig {
  FakeHost host;
  std::vector<SandboxStatus> statuses;
  // Whether a placement was armed as each status went out: the interface reads it alongside the status.
  std::vector<bool> placingAtStatus;
  std::vector<std::string> alerts;
  std::unique_ptr<SandboxController> controller;

  explicit ControllerRig(const SceneDocument& document, Preferences prefs = defaultPreferences()) {
    std::string error;
    controller = SandboxController::create(
        host, document, prefs,
        [this](const SandboxStatus& s) {
          statuses.push_back(s);
          placingAtStatus.push_back(controller && controller->buildSession().placement().has_value());
        },
        [this](std::string_view key) { alerts.emplace_back(key); }, error);
  }
  SandboxController& operator*() { return *controller; }
  SandboxController* operator->() { return controller.get(); }
  FakeViewport& view() { return *host.viewport; }

  // Display frames every `interval` ms from the host's clock on.
  void frames(int count, double interval = 1000.0 / 60) {
    for (int i = 0; i < count; ++i) host.frame(host.clock + interval);
  }
};

inline Piece testPiece(Shape shape, Vec3 position, const std::string& id) {
  PieceOverrides overrides;
  overrides.id = id;
  return makePiece(shape, position, overrides);
}

// A small scene: a fixed slab under two dynamic cubes that cannot break, the lower one bonded to it, the
// upper one falling onto it.
inline SceneDocument testScene() {
  SceneDocument document;
  document.id = "scene-id";
  document.name = "Test scene";
  Piece slab = testPiece(Shape::block, {0, 0.25, 0}, "slab");
  slab.size = {4, 0.5, 4};
  slab.kind = BodyKind::fixed;
  document.pieces = {slab, testPiece(Shape::cube, {0, 1.2, 0}, "a"),
                     testPiece(Shape::cube, {0, 2.4, 0}, "b")};
  for (Piece& piece : document.pieces) piece.breakable = false;
  document.bonds = {Bond{"slab", "a", 5}};
  return document;
}

// Adds a breakable cube "c" resting on the ground away from the others and breaks it into shards.
inline bool shatterPiece(SandboxController& controller) {
  PhysicsWorld& world = ControllerProbe::world(controller);
  return world.add(testPiece(Shape::cube, {5, 0.46, 5}, "c")) &&
         world.split("c", 1000, {0, -1, 0}, Vec3{5, 0.46, 5});
}

}  // namespace molvar::testing
