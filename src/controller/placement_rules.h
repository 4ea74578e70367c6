// Where a new piece goes while building: the candidate under the pointer (ground or a picked surface,
// grid snapping), the stage it must stay on, and the offsets tried for structures, copies and drops.
// Plain functions over records, so the build tools' geometry is tested without a viewport.
#pragma once

#include <array>
#include <optional>

#include "render/logic/picking.h"
#include "scene/document.h"

namespace molvar {

// The placement grid of x and z while snapping is on; y is never snapped.
inline constexpr double kPlacementGrid = 0.25;
// A face whose world normal rises more steeply than this is a top the candidate rests on; any other face
// is a wall the candidate stands off from.
inline constexpr double kTopFaceNormalY = 0.58;
// Gaps that keep a fresh candidate clear of what it is placed against, so it does not start in contact.
inline constexpr double kTopLift = 0.018;
inline constexpr double kWallClearance = 0.11;
inline constexpr double kFloorClearance = 0.012;

// The point the pointer rests on and the outward normal of what it rests on there.
struct PlacementAnchor {
  Vec3 point{0, 0, 0};
  Vec3 normal{0, 1, 0};
};

// The picked surface when there is one, else where the ray meets the ground; nothing with neither (the
// pointer is above the horizon and over no piece).
std::optional<PlacementAnchor> placementAnchor(const Ray& ray, const std::optional<HitResult>& surfaceHit);

// The centre of a candidate of `size` (identity rotation) resting against the anchor: on top of a top
// face, or off a wall face by its half extent along the normal; x and z on the grid when snapping; never
// lower than its half height above the floor.
Vec3 restingPosition(const PlacementAnchor& anchor, const Vec3& size, bool snap);

// Whether a piece at this centre lies on the stage: every coordinate within the document's position
// range and the centre not below the ground's top face. The world would move a piece from elsewhere to
// the stage's edge, so a candidate off the stage is never placed where it shows.
bool onStage(const Vec3& position);

// Offsets tried in order when a structure is inserted.
inline constexpr double kStructureStep = 5.8;
inline constexpr std::array<Vec3, 5> kStructureOffsets{
    Vec3{0, 0, 0}, Vec3{kStructureStep, 0, 0}, Vec3{-kStructureStep, 0, 0}, Vec3{0, 0, kStructureStep},
    Vec3{0, 0, -kStructureStep}};

// The k-th offset (1 to kDuplicateTries) tried for a copy of the selection: beside and a little above.
inline constexpr int kDuplicateTries = 7;
Vec3 duplicateOffset(int k);

// How far `drop` lifts a piece above where it is, with the tools' intensity from 0 to 1.
double dropLift(double intensity);

}  // namespace molvar
