// Fixtures of the tools' tests: pieces and worlds for the rules, pointer input for the controller's tools
// (presses on a piece or on empty space through the fake host's input handlers), and a scene roomy
// enough to build in.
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
  hit.point = (*controller.physics().read(id)).position;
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

// A default block with a readable id, resting on whatever is below `position`.
inline Piece blockAt(Vec3 position, const std::string& id) {
  PieceOverrides overrides;
  overrides.id = id;
  return makePiece(Shape::block, position, overrides);
}

// A block resting on the floor at (x, z).
inline Piece floorBlock(double x, double z, const std::string& id) {
  return blockAt({x, 0.55 / 2 + 0.01, z}, id);
}

// Fills the world with small cubes on a grid far from the origin until it holds `count` pieces.
inline void fillWorld(PhysicsWorld& world, std::size_t count) {
  for (std::size_t i = 0; world.pieceCount() < count; ++i) {
    PieceOverrides overrides;
    overrides.id = "fill-" + std::to_string(i);
    overrides.size = Vec3(0.3);
    const double x = 60 + static_cast<double>(i % 20);
    const double z = 60 + static_cast<double>(i / 20);
    world.add(makePiece(Shape::cube, {x, 0.16, z}, overrides));
  }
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
