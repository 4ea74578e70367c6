// The transform gizmo's handle math: which handle the pointer is over, and how a drag of a handle moves,
// turns or scales the pivot. Plain functions over plain records; the drawn gizmo and the build editing
// both call them.
//
// The gizmo works in world axes (the pivot starts every drag unrotated), and every drag is measured from
// where the pointer ray first met the handle's axis line or plane, so the handle stays under the pointer.
#pragma once

#include <numbers>
#include <optional>

#include <glm/gtc/quaternion.hpp>

#include "render/logic/camera.h"
#include "render/logic/picking.h"
#include "scene/types.h"

namespace molvar {

enum class GizmoMode { translate, rotate, scale };
// A single world axis, a plane spanned by two axes, or all three (free move, view-axis turn, uniform scale).
enum class GizmoHandle { x, y, z, xy, yz, zx, xyz };

// Steps of a snapped drag while build snapping is on.
inline constexpr double kTranslationSnap = 0.25;
inline constexpr double kRotationSnap = std::numbers::pi / 12;
inline constexpr double kScaleSnap = 0.125;
// The gizmo's size setting in the build view.
inline constexpr double kGizmoSize = 0.77;

struct GizmoSnaps {
  std::optional<double> translation;
  std::optional<double> rotation;
  std::optional<double> scale;
};
GizmoSnaps gizmoSnaps(bool snap);

struct PivotPose {
  Vec3 position{0, 0, 0};
  glm::dquat rotation{1, 0, 0, 0};
  Vec3 scale{1, 1, 1};
};

// Rounds to the nearest multiple of a positive step, halves towards positive infinity; a missing or
// non-positive step leaves the value as it is.
double snapToStep(double value, std::optional<double> step);

// World length of the gizmo's axis handles at the pivot, so that they keep one size on screen.
double gizmoHandleLength(const PerspectiveCamera& camera, const Vec3& pivot, double size = kGizmoSize);

// The handle under the pointer ray, nearest the camera first; nothing when the ray misses them all.
std::optional<GizmoHandle> pickGizmoHandle(GizmoMode mode, const Ray& pointer, const Vec3& pivot,
                                           double handleLength);

// Where along the line through `origin` with unit direction `axis` the pointer ray passes closest;
// nothing when the ray runs (nearly) along the line, where that point is not steady.
std::optional<double> closestOnAxis(const Ray& pointer, const Vec3& origin, const Vec3& axis);

// One drag of one handle, from press to release.
struct GizmoDrag {
  GizmoMode mode = GizmoMode::translate;
  GizmoHandle handle = GizmoHandle::x;
  PivotPose start;
  Vec3 axis{1, 0, 0};        // the dragged axis, or the normal of the plane the pointer moves in
  Vec3 grab{0, 0, 0};        // where the pointer met the handle's line or plane at the press
  double grabAlong = 0;      // for axis handles: that point's place along the axis from the pivot
  Vec3 lastRadial{1, 0, 0};  // rotation: the pointer's previous direction from the pivot in the plane
  double angle = 0;          // rotation: turned so far, unsnapped, across any number of turns
  // A ring seen nearly edge-on is a line on screen, where the pointer's angle about the pivot says
  // little: the drag then turns by the pointer's travel along that line over the ring's radius.
  bool edgeOn = false;
  Vec3 tangent{1, 0, 0};  // edge-on: the line's direction, in which the ring's near side moves forwards
  double radius = 1;      // edge-on: the ring's radius
  Vec3 facing{0, 0, 1};   // edge-on: normal of the plane through the pivot, facing the viewer
};

// Starts a drag; nothing when the pointer cannot hold the handle (its ray misses the handle's plane, runs
// along its axis, or grabs a scale handle at the pivot itself). `viewDirection` is the camera's;
// `handleLength` is the gizmo's (gizmoHandleLength), which sizes a ring dragged edge-on; without it the
// pointer's distance from the pivot stands in.
std::optional<GizmoDrag> beginGizmoDrag(GizmoMode mode, GizmoHandle handle, const PivotPose& pivot,
                                        const Ray& pointer, const Vec3& viewDirection,
                                        double handleLength = 0);

// The pivot for the pointer's current ray, snapped; nothing when this ray cannot be projected onto the
// handle, in which case the pivot stays where the last move left it.
std::optional<PivotPose> dragGizmo(GizmoDrag& drag, const Ray& pointer, const GizmoSnaps& snaps);

// A piece's extent on any axis after a gizmo scale is kept within these bounds (metres).
inline constexpr double kMinScaledExtent = 0.04;
inline constexpr double kMaxScaledExtent = 12;

// Where one selected piece's mesh shows while the selection follows the pivot as a group: its offset
// from the drag's starting centre is scaled along the world axes and then turned with the pivot; the
// mesh is turned by the pivot and scaled along its own axes.
PivotPose followPivot(const PivotPose& pivot, const Vec3& center, const Vec3& position,
                      const glm::dquat& rotation);

// A piece's size once a drag that scaled its mesh is committed, each scaled axis kept within the bounds
// of a placed piece; an axis whose scale is 1, not positive or not a finite number keeps its size.
Vec3 committedSize(const Vec3& size, const Vec3& scale);

}  // namespace molvar
