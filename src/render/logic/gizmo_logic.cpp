#include "render/logic/gizmo_logic.h"

#include <array>
#include <cmath>

#include <glm/geometric.hpp>

#include "scene/pieces.h"

namespace molvar {
namespace {

// The pointer ray must leave an axis by at least this sine of an angle for a drag along it to be steady.
constexpr double kMinAxisSine = 0.02;
// Shorter than this (metres), a pointer offset from the pivot has no direction.
constexpr double kMinRadius = 1e-9;
// A scale drag never folds a piece through itself or flattens it.
constexpr double kMinScaleFactor = 0.01;
// Handle proportions, as shares of the axis handle length.
constexpr double kAxisPickShare = 0.08;    // how near the ray must pass an axis or a ring
constexpr double kCentrePickShare = 0.14;  // the centre handle's radius
constexpr double kPlaneInner = 0.15;       // the plane squares' span along both of their axes
constexpr double kPlaneOuter = 0.45;
constexpr double kViewRingShare = 1.2;  // the view-axis ring of the rotate gizmo
// A ring whose axis leaves the view by less than this cosine is dragged edge-on.
constexpr double kEdgeOnCosine = 0.2;
// Points tested along a ring: close enough that no stretch between two escapes the pick distance.
constexpr int kRingSamples = 96;
// Share of the view's height at the pivot that one unit of gizmo size spans.
constexpr double kHandleViewShare = 0.25;

const std::array<Vec3, 3> kWorldAxes{Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)};

bool isAxis(GizmoHandle handle) {
  return handle == GizmoHandle::x || handle == GizmoHandle::y || handle == GizmoHandle::z;
}
bool isPlane(GizmoHandle handle) {
  return handle == GizmoHandle::xy || handle == GizmoHandle::yz || handle == GizmoHandle::zx;
}

// The axis of an axis handle, or the normal of a plane handle.
Vec3 handleAxis(GizmoHandle handle) {
  switch (handle) {
    case GizmoHandle::x:
    case GizmoHandle::yz: return kWorldAxes[0];
    case GizmoHandle::y:
    case GizmoHandle::zx: return kWorldAxes[1];
    default: return kWorldAxes[2];
  }
}

// Which world axes a handle moves or scales.
std::array<bool, 3> movedAxes(GizmoHandle handle) {
  switch (handle) {
    case GizmoHandle::x: return {true, false, false};
    case GizmoHandle::y: return {false, true, false};
    case GizmoHandle::z: return {false, false, true};
    case GizmoHandle::xy: return {true, true, false};
    case GizmoHandle::yz: return {false, true, true};
    case GizmoHandle::zx: return {true, false, true};
    default: return {true, true, true};
  }
}

std::optional<Vec3> onPlane(const Ray& pointer, const Vec3& point, const Vec3& normal) {
  const auto distance = rayPlaneDistance(pointer, point, normal);
  if (!distance) return std::nullopt;
  return pointer.at(*distance);
}

double distanceToRay(const Ray& ray, const Vec3& point) {
  const double along = std::max(0.0, glm::dot(point - ray.origin, ray.direction));
  return glm::distance(ray.at(along), point);
}

struct Candidate {
  GizmoHandle handle;
  double distance;  // along the pointer ray
};

void consider(std::optional<Candidate>& best, GizmoHandle handle, double distance) {
  if (!best || distance < best->distance) best = Candidate{handle, distance};
}

void considerAxes(std::optional<Candidate>& best, const Ray& pointer, const Vec3& pivot, double length) {
  constexpr std::array kAxes{GizmoHandle::x, GizmoHandle::y, GizmoHandle::z};
  for (std::size_t i = 0; i < kAxes.size(); ++i) {
    const auto along = closestOnAxis(pointer, pivot, kWorldAxes[i]);
    if (!along || *along < 0 || *along > length) continue;
    const Vec3 point = pivot + *along * kWorldAxes[i];
    if (distanceToRay(pointer, point) <= kAxisPickShare * length) {
      consider(best, kAxes[i], glm::dot(point - pointer.origin, pointer.direction));
    }
  }
}

void considerPlanes(std::optional<Candidate>& best, const Ray& pointer, const Vec3& pivot, double length) {
  constexpr std::array kPlanes{GizmoHandle::yz, GizmoHandle::zx, GizmoHandle::xy};
  for (std::size_t i = 0; i < kPlanes.size(); ++i) {
    const auto distance = rayPlaneDistance(pointer, pivot, kWorldAxes[i]);
    if (!distance) continue;
    const Vec3 offset = pointer.at(*distance) - pivot;
    const double u = glm::dot(offset, kWorldAxes[(i + 1) % 3]) / length;
    const double v = glm::dot(offset, kWorldAxes[(i + 2) % 3]) / length;
    if (u >= kPlaneInner && u <= kPlaneOuter && v >= kPlaneInner && v <= kPlaneOuter) {
      consider(best, kPlanes[i], *distance);
    }
  }
}

// Rings are tested against points along them, so a ring seen edge-on (a line on screen) is still found.
void considerRing(std::optional<Candidate>& best, GizmoHandle handle, const Ray& pointer, const Vec3& pivot,
                  const Vec3& normal, double radius, double tolerance) {
  const Vec3 helper = std::abs(normal.x) < 0.9 ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
  const Vec3 u = glm::normalize(glm::cross(normal, helper));
  const Vec3 v = glm::cross(normal, u);
  for (int k = 0; k < kRingSamples; ++k) {
    const double angle = k * 2 * std::numbers::pi / kRingSamples;
    const Vec3 point = pivot + radius * (std::cos(angle) * u + std::sin(angle) * v);
    const double along = glm::dot(point - pointer.origin, pointer.direction);
    if (along > 0 && distanceToRay(pointer, point) <= tolerance) consider(best, handle, along);
  }
}

PivotPose translated(const GizmoDrag& drag, const Vec3& offset, const GizmoSnaps& snaps) {
  PivotPose pose = drag.start;
  const std::array<bool, 3> moved = movedAxes(drag.handle);
  for (int i = 0; i < 3; ++i) {
    if (moved[i]) pose.position[i] = snapToStep(drag.start.position[i] + offset[i], snaps.translation);
  }
  return pose;
}

std::optional<PivotPose> dragTranslate(GizmoDrag& drag, const Ray& pointer, const GizmoSnaps& snaps) {
  if (isAxis(drag.handle)) {
    const auto along = closestOnAxis(pointer, drag.start.position, drag.axis);
    if (!along) return std::nullopt;
    return translated(drag, (*along - drag.grabAlong) * drag.axis, snaps);
  }
  const auto point = onPlane(pointer, drag.start.position, drag.axis);
  if (!point) return std::nullopt;
  return translated(drag, *point - drag.grab, snaps);
}

PivotPose turned(const GizmoDrag& drag, const GizmoSnaps& snaps) {
  PivotPose pose = drag.start;
  pose.rotation =
      glm::normalize(glm::angleAxis(snapToStep(drag.angle, snaps.rotation), drag.axis) * drag.start.rotation);
  return pose;
}

std::optional<PivotPose> dragRotate(GizmoDrag& drag, const Ray& pointer, const GizmoSnaps& snaps) {
  if (drag.edgeOn) {
    const auto point = onPlane(pointer, drag.start.position, drag.facing);
    if (!point) return std::nullopt;
    drag.angle = glm::dot(*point - drag.grab, drag.tangent) / drag.radius;
    return turned(drag, snaps);
  }
  const auto point = onPlane(pointer, drag.start.position, drag.axis);
  if (!point) return std::nullopt;
  const Vec3 radial = *point - drag.start.position;
  if (glm::length(radial) < kMinRadius) return std::nullopt;
  const Vec3 direction = glm::normalize(radial);
  // Summing small signed steps lets a drag wind past half a turn without jumping back.
  drag.angle += std::atan2(glm::dot(drag.axis, glm::cross(drag.lastRadial, direction)),
                           glm::dot(drag.lastRadial, direction));
  drag.lastRadial = direction;
  return turned(drag, snaps);
}

// An edge-on ring is dragged in the plane through the pivot that faces the viewer.
std::optional<GizmoDrag> beginEdgeOn(GizmoDrag drag, const Ray& pointer, const Vec3& view, double radius) {
  const Vec3 inRing = view - glm::dot(view, drag.axis) * drag.axis;
  drag.edgeOn = true;
  drag.tangent = glm::normalize(glm::cross(glm::normalize(inRing), drag.axis));
  drag.facing = view;
  const auto point = onPlane(pointer, drag.start.position, view);
  if (!point) return std::nullopt;
  drag.grab = *point;
  drag.radius = radius > 0 ? radius : distanceToRay(pointer, drag.start.position);
  if (drag.radius < kMinRadius) return std::nullopt;
  return drag;
}

double snappedScale(double value, std::optional<double> step) {
  if (!step || !(*step > 0)) return value;
  return std::max(*step, snapToStep(value, step));
}

std::optional<PivotPose> dragScale(GizmoDrag& drag, const Ray& pointer, const GizmoSnaps& snaps) {
  double factor = 1;
  if (isAxis(drag.handle)) {
    const auto along = closestOnAxis(pointer, drag.start.position, drag.axis);
    if (!along) return std::nullopt;
    factor = *along / drag.grabAlong;
  } else {
    const auto point = onPlane(pointer, drag.start.position, drag.axis);
    if (!point) return std::nullopt;
    const Vec3 from = drag.grab - drag.start.position;
    const Vec3 to = *point - drag.start.position;
    factor = glm::dot(to, from) / glm::dot(from, from);  // the share of the grab's reach, along it
  }
  factor = std::max(kMinScaleFactor, factor);
  PivotPose pose = drag.start;
  const std::array<bool, 3> scaled = movedAxes(drag.handle);
  for (int i = 0; i < 3; ++i) {
    if (scaled[i]) pose.scale[i] = snappedScale(drag.start.scale[i] * factor, snaps.scale);
  }
  return pose;
}

}  // namespace

GizmoSnaps gizmoSnaps(bool snap) {
  if (!snap) return {};
  return {kTranslationSnap, kRotationSnap, kScaleSnap};
}

double snapToStep(double value, std::optional<double> step) {
  if (!step || !(*step > 0)) return value;
  return std::floor(value / *step + 0.5) * *step;
}

double gizmoHandleLength(const PerspectiveCamera& camera, const Vec3& pivot, double size) {
  const double distance = glm::distance(camera.position, pivot);
  const double viewHeight = 2 * distance * std::tan(glm::radians(camera.fovDegrees) / 2);
  return size * kHandleViewShare * viewHeight;
}

std::optional<double> closestOnAxis(const Ray& pointer, const Vec3& origin, const Vec3& axis) {
  const double cosine = glm::dot(axis, pointer.direction);
  const double sine2 = 1 - cosine * cosine;
  if (sine2 < kMinAxisSine * kMinAxisSine) return std::nullopt;
  const Vec3 fromOrigin = origin - pointer.origin;
  return (cosine * glm::dot(pointer.direction, fromOrigin) - glm::dot(axis, fromOrigin)) / sine2;
}

std::optional<GizmoHandle> pickGizmoHandle(GizmoMode mode, const Ray& pointer, const Vec3& pivot,
                                           double handleLength) {
  if (!(handleLength > 0)) return std::nullopt;
  std::optional<Candidate> best;
  if (mode == GizmoMode::rotate) {
    constexpr std::array kRings{GizmoHandle::x, GizmoHandle::y, GizmoHandle::z};
    const double tolerance = kAxisPickShare * handleLength;
    for (std::size_t i = 0; i < kRings.size(); ++i) {
      considerRing(best, kRings[i], pointer, pivot, kWorldAxes[i], handleLength, tolerance);
    }
    // The outer ring faces the viewer, so it is always found at its full radius.
    considerRing(best, GizmoHandle::xyz, pointer, pivot, pointer.direction, kViewRingShare * handleLength,
                 tolerance);
    if (best) return best->handle;
    return std::nullopt;
  }
  const double centreReach = glm::dot(pivot - pointer.origin, pointer.direction);
  if (centreReach > 0 && distanceToRay(pointer, pivot) <= kCentrePickShare * handleLength) {
    return GizmoHandle::xyz;  // the centre sits in front of the axes and planes that meet there
  }
  considerAxes(best, pointer, pivot, handleLength);
  considerPlanes(best, pointer, pivot, handleLength);
  if (best) return best->handle;
  return std::nullopt;
}

std::optional<GizmoDrag> beginGizmoDrag(GizmoMode mode, GizmoHandle handle, const PivotPose& pivot,
                                        const Ray& pointer, const Vec3& viewDirection, double handleLength) {
  GizmoDrag drag;
  drag.mode = mode;
  drag.handle = handle;
  drag.start = pivot;
  const Vec3 view = glm::normalize(viewDirection);
  drag.axis = handle == GizmoHandle::xyz ? -view : handleAxis(handle);
  if (mode == GizmoMode::rotate && isPlane(handle)) return std::nullopt;
  if (mode == GizmoMode::rotate && std::abs(glm::dot(view, drag.axis)) < kEdgeOnCosine) {
    return beginEdgeOn(drag, pointer, view, handleLength);
  }

  if (mode != GizmoMode::rotate && isAxis(handle)) {
    const auto along = closestOnAxis(pointer, pivot.position, drag.axis);
    if (!along) return std::nullopt;
    if (mode == GizmoMode::scale && std::abs(*along) < kMinRadius) return std::nullopt;
    drag.grabAlong = *along;
    drag.grab = pivot.position + *along * drag.axis;
    return drag;
  }
  const auto point = onPlane(pointer, pivot.position, drag.axis);
  if (!point) return std::nullopt;
  drag.grab = *point;
  const Vec3 radial = *point - pivot.position;
  if (mode != GizmoMode::translate) {
    if (glm::length(radial) < kMinRadius) return std::nullopt;
    drag.lastRadial = glm::normalize(radial);
  }
  return drag;
}

PivotPose followPivot(const PivotPose& pivot, const Vec3& center, const Vec3& position,
                      const glm::dquat& rotation) {
  return {pivot.position + pivot.rotation * ((position - center) * pivot.scale),
          glm::normalize(pivot.rotation * rotation), pivot.scale};
}

Vec3 committedSize(const Vec3& size, const Vec3& scale) {
  Vec3 result = size;
  for (int i = 0; i < 3; ++i) {
    // An axis the drag did not scale keeps its size, even outside the bounds (an imported 13 m slab that
    // is only moved, a shard thinner than a placed piece may be).
    if (scale[i] == 1 || !std::isfinite(scale[i]) || scale[i] <= 0) continue;
    const double scaled = size[i] * scale[i];
    if (std::isfinite(scaled)) result[i] = clamp(scaled, kMinScaledExtent, kMaxScaledExtent);
  }
  return result;
}

std::optional<PivotPose> dragGizmo(GizmoDrag& drag, const Ray& pointer, const GizmoSnaps& snaps) {
  switch (drag.mode) {
    case GizmoMode::translate: return dragTranslate(drag, pointer, snaps);
    case GizmoMode::rotate: return dragRotate(drag, pointer, snaps);
    case GizmoMode::scale: return dragScale(drag, pointer, snaps);
  }
  return std::nullopt;
}

}  // namespace molvar
