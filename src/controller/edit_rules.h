// The piece records that the build edits produce: turned, aligned, copied, dropped, committed after a
// gizmo drag, or changed field by field. Each takes pieces as the world reads them and returns the
// records that `replace` (or `add`, for copies) is handed; none touches the world.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "scene/document.h"
#include "scene/vector_math.h"

namespace molvar {

// Velocities cleared and awake: an edited piece starts from rest wherever the edit put it.
Piece atRest(Piece piece);

// Each piece turned by `angle` radians about the vertical axis through its own centre.
std::vector<Piece> turnedPieces(std::vector<Piece> pieces, double angle);

// Every piece given the first one's coordinate on the axis (0 x, 1 y, 2 z).
std::vector<Piece> alignedPieces(std::vector<Piece> pieces, int axis);

// Copies of the pieces moved by the offset, with fresh ids, at rest; everything else (a fragment's
// record and so its shard included) as the original.
std::vector<Piece> copiedPieces(std::span<const Piece> pieces, const Vec3& offset);

// The pieces made dynamic, lifted by `lift` metres and at rest, ready to fall.
std::vector<Piece> droppedPieces(std::vector<Piece> pieces, double lift);

// A piece where the gizmo drag left its mesh: the mesh's position and rotation, the scaled size, at rest.
Piece committedPiece(const Piece& piece, const Vec3& position, const glm::dquat& rotation, const Vec3& scale);

// The changes the object panel makes to one piece (sandbox_controller.h).
struct PieceEdit;

// Whether the edit carries nothing but a name.
bool onlyName(const PieceEdit& edit);

// The piece with the edit laid over it, at rest. A name keeps its first 100 UTF-16 code units (one that is
// not UTF-8 is ignored); a rotation is made unit length (an unusable one leaves
// the rotation as it was); non-finite numbers leave their field as it was.
Piece editedPiece(const Piece& piece, const PieceEdit& edit);

}  // namespace molvar
