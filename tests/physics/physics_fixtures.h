// Small fixtures shared by the physics tests.
#pragma once

#include <string>

#include "physics/physics_world.h"
#include "scene/pieces.h"

namespace molvar::testing {

// A default piece of the shape with a readable id.
inline Piece pieceAt(Shape shape, Vec3 position, const std::string& id = "piece") {
  PieceOverrides overrides;
  overrides.id = id;
  return makePiece(shape, position, overrides);
}

inline Piece sizedPiece(Shape shape, Vec3 size) {
  Piece piece = pieceAt(shape, {0, 1, 0});
  piece.size = size;
  return piece;
}

inline void stepTimes(PhysicsWorld& world, int steps) {
  for (int i = 0; i < steps; ++i) world.step();
}

}  // namespace molvar::testing
