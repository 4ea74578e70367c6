// Pointer input for the controller's tool tests: presses on a piece or on empty space through the fake
// host's input handlers, and a scene roomy enough to build in.
#pragma once

#include <string>

#include "controller/controller_fixtures.h"
#include "controller/tool_rules.h"

namespace molvar::testing {

// "m17" and the like. (Built by appending: g++ 12 warns falsely about `"m" + std::to_string(i)` here.)
inline std::string numberedId(const char* prefix, int i) {
  std::string id(prefix);
  id.append(std::to_string(i));
  return id;
}

// A press of the primary button at a window point where the fake viewport's next pick answers `hit`.
inline void pressAt(ControllerRig& rig, const std::optional<HitResult>& hit, bool shift = false,
                    PointerButton button = PointerButton::left, double x = 640, double y = 360) {
  rig.view().nextPick = hit;
  rig.host.input->press(PointerPress{x, y, button, shift});
}

// A hit on the piece's centre.
inline HitResult hitOn(SandboxController& controller, const std::string& id) {
  HitResult hit;
  hit.id = id;
  hit.point = controller.physics().read(*controller.physics().find(id)).position;
  hit.normal = {0, 1, 0};
  return hit;
}

inline void pressOn(ControllerRig& rig, const std::string& id, bool shift = false) {
  pressAt(rig, hitOn(*rig, id), shift);
}

inline void pressEmpty(ControllerRig& rig, bool shift = false) { pressAt(rig, std::nullopt, shift); }

// The window point (fake viewport pixels) where the rig's camera sees a world point.
inline glm::dvec2 pixelOf(ControllerRig& rig, const Vec3& point) {
  return screenPoint(rig.view().rig.camera(), point, FakeViewport::kWidth, FakeViewport::kHeight).value();
}

// Three loose cubes on the floor, 3 m apart along x, and one fixed slab far off: room to build.
inline SceneDocument floorScene() {
  SceneDocument document;
  document.id = "floor-id";
  document.name = "Floor";
  for (int i = 0; i < 3; ++i) {
    document.pieces.push_back(testPiece(Shape::cube, {3.0 * i - 3, 0.46, 0}, std::string(1, char('a' + i))));
  }
  Piece slab = testPiece(Shape::block, {0, 0.26, -8}, "slab");
  slab.kind = BodyKind::fixed;
  document.pieces.push_back(slab);
  return document;
}

}  // namespace molvar::testing
