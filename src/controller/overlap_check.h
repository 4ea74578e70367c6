// Whether pieces about to be added or rewritten may go where their records say: on the stage, clear of
// the floor and of the live bodies, and, for a group edited together, clear of each other.
#pragma once

#include <set>
#include <span>
#include <string>

#include "physics/physics_world.h"

namespace molvar {

// Off the stage (placementRules' onStage), or overlapping the ground or a live body outside `ignored`.
bool blockedInWorld(const PhysicsWorld& world, const Piece& piece, const std::set<std::string>& ignored = {});

// Whether the two pieces, each where its record says and shrunk as the world's own overlap test shrinks,
// would intersect.
bool piecesIntersect(PhysicsWorld& world, const Piece& a, const Piece& b);

// The test of an edit of one or several pieces at once: each piece at its new pose against the world
// without the edited bodies (the other pieces and the floor), and off the stage. The edited pieces are
// not tested against each other.
bool editBlocked(const PhysicsWorld& world, std::span<const Piece> pieces);

}  // namespace molvar
