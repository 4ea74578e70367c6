/*
 * Tests new pieces against the live world and picks where they can go, without changing the world
 * itself. Both searches run through their offsets in order, build the pieces afresh for each one
 * and return the first set in which nothing is blocked.
 */
#include "controller/placement_fit.h"

#include <algorithm>

#include "controller/edit_rules.h"
#include "controller/overlap_check.h"
#include "controller/placement_rules.h"

namespace molvar {
namespace {

bool anyBlocked(const PhysicsWorld& world, std::span<const Piece> pieces) {
  return std::any_of(pieces.begin(), pieces.end(),
                     [&](const Piece& piece) { return blockedInWorld(world, piece); });
}

}  // namespace

// One more piece is wanted, so a count equal to the limit already refuses. The two searches add
// the new count first and may fill the world exactly.
bool candidateBlocked(const PhysicsWorld& world, const Piece& candidate) {
  return blockedInWorld(world, candidate) || world.pieceCount() >= pieceLimit;
}

StructureFit fitStructure(const PhysicsWorld& world, Structure structure) {
  const std::size_t bonds = world.bonds().size();
  for (const Vec3& offset : kStructureOffsets) {
    StructureParts parts = makeStructure(structure, offset);
    if (world.pieceCount() + parts.pieces.size() > pieceLimit || bonds + parts.bonds.size() > bondLimit) {
      return {{}, kLimitAlert};
    }
    if (!anyBlocked(world, parts.pieces)) return {std::move(parts), {}};
  }
  return {{}, kOverlapAlert};
}

CopyFit fitCopies(const PhysicsWorld& world, std::span<const Piece> originals) {
  if (world.pieceCount() + originals.size() > pieceLimit) return {{}, kLimitAlert};
  // Starts at 1, since offset 0 would leave the copies almost on their originals.
  for (int k = 1; k <= kDuplicateTries; ++k) {
    std::vector<Piece> copies = copiedPieces(originals, duplicateOffset(k));
    if (!anyBlocked(world, copies)) return {std::move(copies), {}};
  }
  return {{}, kOverlapAlert};
}

}  // namespace molvar
