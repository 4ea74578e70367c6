/*
 * Stateless geometry for the pointer tools, where an empty result means no usable answer and
 * callers must check for it.
 */
#include "controller/tool_rules.h"

#include <cmath>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

namespace molvar {

std::optional<Vec3> grabTarget(const Vec3& planePoint, const Vec3& planeNormal, const Ray& ray) {
  const auto distance = rayPlaneDistance(ray, planePoint, planeNormal);
  if (!distance) return std::nullopt;
  const Vec3 point = ray.at(*distance);
  // Clamping would turn an infinite coordinate into a plausible box edge, so non-finite points are
  // dropped first.
  if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z)) return std::nullopt;
  return glm::clamp(point, kGrabLow, kGrabHigh);
}

std::optional<Vec3> horizontalDirection(const Vec3& view) {
  // Below this horizontal length the camera looks (nearly) straight up or down: its heading is noise.
  constexpr double kLeastHeading = 1e-6;
  const Vec3 flat(view.x, 0, view.z);
  const double length = glm::length(flat);
  if (!std::isfinite(length) || length < kLeastHeading) return std::nullopt;
  return flat / length;
}

std::optional<glm::dvec2> screenPoint(const PerspectiveCamera& camera, const Vec3& point, double width,
                                      double height) {
  const glm::dvec4 clip = camera.projectionMatrix() * camera.viewMatrix() * glm::dvec4(point, 1);
  // The negated test also rejects a NaN w, which `clip.w <= 0` would let through to the divisions.
  if (!(clip.w > 0)) return std::nullopt;
  const glm::dvec2 ndc(clip.x / clip.w, clip.y / clip.w);
  // Y flips because window rows grow downwards: ndc (0, 0.5) in an 800 by 600 view gives (400,
  // 150). Points outside the view are not clamped.
  return glm::dvec2((ndc.x + 1) / 2 * width, (1 - ndc.y) / 2 * height);
}

}  // namespace molvar
