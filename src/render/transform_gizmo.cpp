/*
 * Turns pointer rays into changes of the pivot and draws the handles as coloured lines. A press
 * picks a handle and opens a drag, moves update the pivot while the drag lasts, and release or
 * detach ends it; the owner hears of each step through the callbacks. Picking and drawing both
 * take the handle length from the camera and the pivot, so what is seen matches what can be hit.
 * The line geometry is built on the first draw and again when the mode has changed.
 */
#include "render/transform_gizmo.h"

#include <cmath>
#include <numbers>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

namespace molvar {
namespace {

// The handles' colours (sRGB, drawn as they are): x red, y green, z blue, the view handles pale.
const glm::vec3 kAxisColors[3] = {{0.93f, 0.33f, 0.29f}, {0.45f, 0.80f, 0.32f}, {0.29f, 0.55f, 0.95f}};
const glm::vec3 kViewColor{0.92f, 0.90f, 0.84f};
constexpr double kPlaneInner = 0.15;  // the plane squares span this share of the axes, as the picking does
constexpr double kPlaneOuter = 0.45;
// Larger than the unit radius of the axis rings, so the view ring lies outside them.
constexpr double kViewRingShare = 1.2;
// Half the length of each stroke of the cross at a scale handle's tip, so a stroke spans 0.12 of
// the axis.
constexpr double kScaleBoxShare = 0.06;
constexpr int kRingSegments = 64;

struct Lines {
  std::vector<float> positions;
  std::vector<float> colors;
  void add(const glm::dvec3& a, const glm::dvec3& b, const glm::vec3& color) {
    for (const glm::dvec3& p : {a, b}) {
      positions.insert(positions.end(),
                       {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)});
      colors.insert(colors.end(), {color.r, color.g, color.b});
    }
  }
  // Each segment stores both its end points, as GL_LINES needs, so a ring takes 128 vertices. The
  // last segment ends at the full turn and closes the circle. The vectors u and v should be
  // perpendicular and of unit length, or the ring becomes an ellipse.
  void ring(const glm::dvec3& u, const glm::dvec3& v, double radius, const glm::vec3& color) {
    for (int i = 0; i < kRingSegments; ++i) {
      const double a0 = 2 * std::numbers::pi * i / kRingSegments;
      const double a1 = 2 * std::numbers::pi * (i + 1) / kRingSegments;
      add(radius * (std::cos(a0) * u + std::sin(a0) * v), radius * (std::cos(a1) * u + std::sin(a1) * v),
          color);
    }
  }
};

const glm::dvec3 kAxes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

}  // namespace

void TransformGizmo::detach() {
  attached_ = false;
  hovered_.reset();
  // A drag still in progress ends here too, so a listener that got dragging(true) also gets
  // dragging(false).
  pointerUp();
}

bool TransformGizmo::pointerDown(const Ray& ray, const PerspectiveCamera& camera) {
  if (!attached_) return false;
  const double length = gizmoHandleLength(camera, pivot.position, size);
  const auto handle = pickGizmoHandle(mode, ray, pivot.position, length);
  if (!handle) return false;
  drag_ = beginGizmoDrag(mode, *handle, pivot, ray, camera.viewDirection(), length);
  if (!drag_) return false;
  // Called once drag_ is set, so dragActive() already answers true inside the callback.
  dragging(true);
  return true;
}

void TransformGizmo::pointerMove(const Ray& ray, const PerspectiveCamera& camera) {
  if (!attached_) return;
  if (!drag_) {
    // Without a drag, a move only updates the hovered handle; during one, the hover stays as it
    // was.
    hovered_ = pickGizmoHandle(mode, ray, pivot.position, gizmoHandleLength(camera, pivot.position, size));
    return;
  }
  // When the drag math gives no pose for this ray, the pivot keeps its last one and no change is
  // reported.
  if (const auto moved = dragGizmo(*drag_, ray, snaps)) {
    pivot = *moved;
    objectChange();
  }
}

void TransformGizmo::pointerUp() {
  // Makes a release without a drag harmless: the callback fires only when a drag really ends.
  if (!drag_) return;
  drag_.reset();
  dragging(false);
}

// The handles around the origin at unit length; drawing scales them to the on-screen size.
void TransformGizmo::rebuild() {
  Lines lines;
  const glm::dvec3 origin(0);
  for (int i = 0; i < 3; ++i) {
    const glm::dvec3& axis = kAxes[i];
    // The indices wrap around: for z (i = 2) next is x and other is y, so the plane square between
    // z and x takes y's green.
    const glm::dvec3& next = kAxes[(i + 1) % 3];
    const glm::dvec3& other = kAxes[(i + 2) % 3];
    const glm::vec3 color = kAxisColors[i];
    if (mode == GizmoMode::rotate) {
      lines.ring(next, other, 1, color);
      continue;
    }
    lines.add(origin, axis, color);
    if (mode == GizmoMode::scale) {
      const double b = kScaleBoxShare;
      lines.add(axis - b * next, axis + b * next, color);
      lines.add(axis - b * other, axis + b * other, color);
    } else {
      // The plane square between this axis and the next, in the colour of the axis it faces.
      const glm::vec3 plane = kAxisColors[(i + 2) % 3];
      const glm::dvec3 a = kPlaneInner * axis + kPlaneInner * next;
      const glm::dvec3 b = kPlaneOuter * axis + kPlaneInner * next;
      const glm::dvec3 c = kPlaneOuter * axis + kPlaneOuter * next;
      const glm::dvec3 d = kPlaneInner * axis + kPlaneOuter * next;
      lines.add(a, b, plane);
      lines.add(b, c, plane);
      lines.add(c, d, plane);
      lines.add(d, a, plane);
    }
  }
  geometry_ = std::make_unique<LineGeometry>(lines.positions, lines.colors);
  builtMode_ = mode;
}

void TransformGizmo::draw(LineProgram& lines, const glm::mat4& viewProjection,
                          const PerspectiveCamera& camera) {
  if (!attached_) return;
  const double length = gizmoHandleLength(camera, pivot.position, size);
  // Building waits until here because it creates OpenGL objects. After releaseGpu the geometry is
  // null, so the next draw makes it again.
  if (!geometry_ || builtMode_ != mode) rebuild();
  LineStyle style;
  style.depthTest = false;
  // Scales first and then moves, so the unit handles grow around the pivot and not around the
  // world's origin.
  style.model = glm::scale(glm::translate(glm::mat4(1), glm::vec3(pivot.position)),
                           glm::vec3(static_cast<float>(length)));
  lines.draw(*geometry_, GL_LINES, style, viewProjection);
  if (mode == GizmoMode::rotate) {
    // The view ring faces the camera whichever way it looks.
    Lines ring;
    ring.ring(camera.right(), camera.up(), kViewRingShare, kViewColor);
    // Built anew for each draw because its points depend on the camera's axes; its buffers go at
    // the end of this block.
    const LineGeometry view(ring.positions, ring.colors);
    lines.draw(view, GL_LINES, style, viewProjection);
  }
}

}  // namespace molvar
