/*
 * Computes what pieces become under an edit: turned, aligned, copied, dropped, rescaled or given
 * new fields. The functions return new values and leave it to the caller to put them into the
 * world. Copies, drops, commits and field edits pass through `atRest`, so old velocities do not
 * carry over into the edited piece.
 */
#include "controller/edit_rules.h"

#include <cmath>

#include "controller/sandbox_controller.h"
#include "render/logic/gizmo_logic.h"
#include "scene/pieces.h"
#include "scene/storage/unicode_text.h"
#include "scene/storage/validate_scene.h"
#include "scene/vector_math.h"

namespace molvar {

Piece atRest(Piece piece) {
  piece.linear = Vec3(0);
  piece.angular = Vec3(0);
  piece.sleeping = false;
  return piece;
}

std::vector<Piece> turnedPieces(std::vector<Piece> pieces, double angle) {
  const glm::dquat yaw = toGlm(yawRotation(angle));
  // Only the orientation changes; positions stay, so a group does not swing around a shared
  // centre. Normalizing stops rounding from building up over repeated turns.
  for (Piece& piece : pieces) piece.rotation = fromGlm(glm::normalize(yaw * toGlm(piece.rotation)));
  return pieces;
}

std::vector<Piece> alignedPieces(std::vector<Piece> pieces, int axis) {
  if (pieces.empty() || axis < 0 || axis > 2) return pieces;
  // The first piece sets the line, so order matters: x values 2, 5, 7 all become 2.
  const double value = pieces.front().position[axis];
  for (Piece& piece : pieces) piece.position[axis] = value;
  return pieces;
}

std::vector<Piece> copiedPieces(std::span<const Piece> pieces, const Vec3& offset) {
  std::vector<Piece> copies;
  copies.reserve(pieces.size());
  for (const Piece& piece : pieces) {
    Piece copy = atRest(piece);
    // A copy needs an id of its own, since pieces are matched by id.
    copy.id = newId();
    copy.position += offset;
    copies.push_back(std::move(copy));
  }
  return copies;
}

std::vector<Piece> droppedPieces(std::vector<Piece> pieces, double lift) {
  for (Piece& piece : pieces) {
    piece = atRest(std::move(piece));
    piece.kind = BodyKind::dynamic;
    piece.position.y += lift;
  }
  return pieces;
}

Piece committedPiece(const Piece& piece, const Vec3& position, const glm::dquat& rotation,
                     const Vec3& scale) {
  Piece result = atRest(piece);
  result.size = committedSize(piece.size, scale);
  result.position = position;
  result.rotation = fromGlm(glm::normalize(rotation));
  return result;
}

// Also true when the edit sets none of these fields and no name either.
bool onlyName(const PieceEdit& edit) {
  return !edit.material && !edit.kind && !edit.breakable && !edit.position && !edit.size && !edit.rotation;
}

Piece editedPiece(const Piece& piece, const PieceEdit& edit) {
  Piece result = atRest(piece);
  // A longer name, or one that is not UTF-8, would make the saved scene unreadable.
  if (edit.name && utf16Length(*edit.name))
    result.name = std::string(leadingUtf16Units(*edit.name, kMaxTextUnits));
  if (edit.material) {
    result.material = *edit.material;
    // A new material drops the piece's own style, even if the material is the same as before.
    result.style.reset();
  }
  if (edit.kind) result.kind = *edit.kind;
  if (edit.breakable) result.breakable = *edit.breakable;
  // A position or size that is not finite is ignored, and the other changes still apply.
  if (edit.position && finite(*edit.position)) result.position = *edit.position;
  if (edit.size && finite(*edit.size)) {
    for (int axis = 0; axis < 3; ++axis) {
      result.size[axis] = clamp((*edit.size)[axis], kMinScaledExtent, kMaxScaledExtent);
    }
  }
  if (edit.rotation) {
    // A rotation that cannot be normalized leaves the old one in place.
    if (const auto unit = normalized(*edit.rotation)) result.rotation = *unit;
  }
  return result;
}

}  // namespace molvar
