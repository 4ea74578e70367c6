// Making fresh pieces and identifiers.
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "scene/document.h"

namespace molvar {

// Any field set here replaces the default of makePiece whole (a size replaces all three extents).
struct PieceOverrides {
  std::optional<std::string> id;
  std::optional<std::string> name;
  std::optional<Vec3> size;
  std::optional<Material> material;
  std::optional<Quat> rotation;
  std::optional<Vec3> linear;
  std::optional<Vec3> angular;
  std::optional<BodyKind> kind;
  std::optional<bool> breakable;
  std::optional<Style> style;
  std::optional<Fragment> fragment;
  std::optional<bool> sleeping;
};

// A new dynamic, breakable piece of the shape's default size and material at the position, with a
// fresh id, then the overrides applied.
Piece makePiece(Shape shape, Vec3 position, const PieceOverrides& overrides = {});

// The rotation by `angle` radians about the vertical axis.
Quat yawRotation(double angle);

// A fresh random version-4 UUID, 36 characters.
std::string newId();

// An id in the same form as newId's, drawn from what made the piece instead of at random: a shard's from
// its parent's id, the seed its cut was made with and its cell's index, so every run that breaks the same
// piece names its shards alike. `salt` picks another id of the same origin, for when the first is taken.
std::string derivedId(std::string_view parent, std::string_view seed, int index, int salt = 0);

constexpr double clamp(double value, double min, double max) { return std::max(min, std::min(max, value)); }

}  // namespace molvar
