// Small fixtures shared by the tools' tests.
#pragma once

#include <string>

#include "physics/physics_world.h"
#include "scene/pieces.h"

namespace molvar::testing {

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
  for (std::size_t i = 0; world.entries().size() < count; ++i) {
    PieceOverrides overrides;
    overrides.id = "fill-" + std::to_string(i);
    overrides.size = Vec3(0.3);
    const double x = 60 + static_cast<double>(i % 20);
    const double z = 60 + static_cast<double>(i / 20);
    world.add(makePiece(Shape::cube, {x, 0.16, z}, overrides));
  }
}

}  // namespace molvar::testing
