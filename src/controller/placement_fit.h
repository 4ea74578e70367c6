// Finding room for new pieces in a live world: the placement candidate, a structure at the first free
// insertion offset, and copies of the selection at the first free duplicate offset. A refusal comes as
// the text-catalogue key the user is shown.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "physics/physics_world.h"
#include "scene/builders/scenarios.h"

namespace molvar {

inline constexpr std::string_view kLimitAlert = "limit";
inline constexpr std::string_view kOverlapAlert = "overlap";
inline constexpr std::string_view kTooFarAlert = "tooFar";  // a candidate beyond the stage

// Whether the placement candidate may not go where it is: the world is full, or the candidate is off the
// stage or overlaps the floor or a piece.
bool candidateBlocked(const PhysicsWorld& world, const Piece& candidate);

struct StructureFit {
  StructureParts parts;    // empty when refused
  std::string_view alert;  // empty on success
};
// The structure made at the first insertion offset where no piece of it is blocked. `limit` when the
// world lacks room for its pieces or for its bonds in a saved scene; `overlap` when every offset is
// blocked.
StructureFit fitStructure(const PhysicsWorld& world, Structure structure);

struct CopyFit {
  std::vector<Piece> copies;  // empty when refused
  std::string_view alert;
};
// Copies of the pieces at the first duplicate offset where none of them is blocked (the copies are not
// tested against each other: they keep the originals' layout). `limit` when the world lacks room for
// them, `overlap` when every offset is blocked.
CopyFit fitCopies(const PhysicsWorld& world, std::span<const Piece> originals);

}  // namespace molvar
