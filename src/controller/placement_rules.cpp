/*
 * Turns a pointer ray into a resting place for a new piece and keeps the numbers that bound it.
 * The anchor from the hit or the ground feeds the resting position, which is a centre, not a
 * corner.
 */
#include "controller/placement_rules.h"

#include <algorithm>
#include <cmath>

#include "render/logic/gizmo_logic.h"
#include "scene/storage/validate_scene.h"

namespace molvar {

std::optional<PlacementAnchor> placementAnchor(const Ray& ray, const std::optional<HitResult>& surfaceHit) {
  if (surfaceHit) {
    const double length = glm::length(surfaceHit->normal);
    // A zero or non-finite normal cannot be divided to unit length, so straight up stands in.
    const bool usable = std::isfinite(length) && length > 0;
    return PlacementAnchor{surfaceHit->point, usable ? surfaceHit->normal / length : Vec3(0, 1, 0)};
  }
  if (const auto ground = rayGround(ray)) return PlacementAnchor{*ground, Vec3(0, 1, 0)};
  return std::nullopt;
}

Vec3 restingPosition(const PlacementAnchor& anchor, const Vec3& size, bool snap) {
  Vec3 p = anchor.point;
  const Vec3& n = anchor.normal;
  if (n.y > kTopFaceNormalY) {
    p.y += size.y / 2 + kTopLift;
  } else {
    // Half the box's reach along the normal: a unit cube against normal (1, 0, 0) gives 0.5, so
    // its centre stands 0.61 off.
    const double halfAlong =
        std::abs(n.x) * size.x / 2 + std::abs(n.y) * size.y / 2 + std::abs(n.z) * size.z / 2;
    p += n * (halfAlong + kWallClearance);
  }
  if (snap) {
    p.x = snapToStep(p.x, kPlacementGrid);
    p.z = snapToStep(p.z, kPlacementGrid);
  }
  p.y = std::max(size.y / 2 + kFloorClearance, p.y);
  return p;
}

bool onStage(const Vec3& position) {
  for (int axis = 0; axis < 3; ++axis) {
    if (!std::isfinite(position[axis]) || std::abs(position[axis]) > kPositionLimit) return false;
  }
  return position.y >= 0;
}

Vec3 duplicateOffset(int k) { return {1.12 * k, 0.012, 0.31 * k}; }

double dropLift(double intensity) { return 2 + 2 * intensity; }

}  // namespace molvar
