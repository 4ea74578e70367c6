#include "controller/overlap_check.h"

#include <array>

#include "controller/placement_rules.h"

namespace molvar {

bool blockedInWorld(const PhysicsWorld& world, const Piece& piece, const std::set<std::string>& ignored) {
  return !onStage(piece.position) || world.overlaps(piece, ignored);
}

bool piecesIntersect(PhysicsWorld& world, const Piece& a, const Piece& b) {
  const std::array<Piece, 2> pair{a, b};
  return !world.intersectingPairs(pair).empty();
}

bool editBlocked(const PhysicsWorld& world, std::span<const Piece> pieces) {
  // The edited pieces are judged against the rest of the scene and the floor only: pieces that are
  // edited together may be put into each other (aligned onto one line, turned about one pivot).
  std::set<std::string> ids;
  for (const Piece& piece : pieces) ids.insert(piece.id);
  for (const Piece& piece : pieces) {
    if (blockedInWorld(world, piece, ids)) return true;
  }
  return false;
}

}  // namespace molvar
