#include "render/logic/picking.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include <glm/geometric.hpp>

namespace molvar {
namespace {

// Below this the ray counts as running along a plane or a triangle's face.
constexpr double kParallelEpsilon = 1e-14;
// Neighbouring triangles overlap by this share of their barycentric range, so that a ray through a shared
// edge (a box face's diagonal, through its centre) cannot slip between them through rounding.
constexpr double kEdgeSlack = 1e-9;

Vec3 toVec3(const std::array<float, 3>& p) { return Vec3(p[0], p[1], p[2]); }

// The ray carried into a target's own frame. Its direction is not made unit again, so a distance along
// the local ray is the same distance along the world ray.
struct LocalRay {
  Vec3 origin;
  Vec3 direction;
};

LocalRay toLocal(const PickTarget& target, const Ray& ray) {
  const glm::dquat inverse = glm::conjugate(target.rotation);
  return {(inverse * (ray.origin - target.position)) / target.scale,
          (inverse * ray.direction) / target.scale};
}

// Whether the ray can reach the target's bounding sphere nearer than `nearest`.
bool mayHit(const PickTarget& target, const MeshBounds& bounds, const Ray& ray, double nearest) {
  const Vec3 center = target.position + target.rotation * (target.scale * bounds.center);
  const Vec3 s = glm::abs(target.scale);
  const double radius = bounds.radius * std::max({s.x, s.y, s.z});
  const Vec3 toCenter = center - ray.origin;
  const double along = glm::dot(toCenter, ray.direction);
  const double offAxis2 = glm::dot(toCenter, toCenter) - along * along;
  const double radius2 = radius * radius;
  if (offAxis2 > radius2) return false;
  const double halfChord = std::sqrt(radius2 - offAxis2);
  return along + halfChord >= 0 && along - halfChord <= nearest;
}

struct TriangleHit {
  double distance;
  Vec3 edgeA;
  Vec3 edgeB;
};

// Möller–Trumbore, accepting only a triangle whose counter-clockwise side faces the ray.
std::optional<TriangleHit> hitFrontFace(const LocalRay& ray, const Vec3& a, const Vec3& b, const Vec3& c) {
  const Vec3 edgeA = b - a;
  const Vec3 edgeB = c - a;
  const Vec3 p = glm::cross(ray.direction, edgeB);
  const double det = glm::dot(edgeA, p);
  if (det <= kParallelEpsilon) return std::nullopt;  // seen edge-on or from behind
  const double slack = kEdgeSlack * det;
  const Vec3 fromA = ray.origin - a;
  const double u = glm::dot(fromA, p);
  if (u < -slack || u > det + slack) return std::nullopt;
  const Vec3 q = glm::cross(fromA, edgeA);
  const double v = glm::dot(ray.direction, q);
  if (v < -slack || u + v > det + slack) return std::nullopt;
  const double distance = glm::dot(edgeB, q) / det;
  if (!(distance > 0)) return std::nullopt;
  return TriangleHit{distance, edgeA, edgeB};
}

// A flattened mesh has no faces to hit, and its frame cannot be entered.
bool invertible(const Vec3& scale) {
  const Vec3 s = glm::abs(scale);
  return std::min({s.x, s.y, s.z}) > kParallelEpsilon && std::isfinite(s.x + s.y + s.z);
}

}  // namespace

std::optional<glm::dvec2> pointerNdc(double x, double y, double left, double top, double width,
                                     double height) {
  if (!(width > 0) || !(height > 0)) return std::nullopt;
  return glm::dvec2((x - left) / width * 2 - 1, 1 - (y - top) / height * 2);
}

Ray rayAt(const PerspectiveCamera& camera, glm::dvec2 ndc) {
  const double halfHeight = std::tan(glm::radians(camera.fovDegrees) / 2);
  const Vec3 inView(ndc.x * halfHeight * camera.aspect, ndc.y * halfHeight, -1);
  return {camera.position, glm::normalize(camera.orientation * inView)};
}

std::optional<double> rayPlaneDistance(const Ray& ray, const Vec3& point, const Vec3& normal) {
  const double facing = glm::dot(ray.direction, normal);
  if (std::abs(facing) < kParallelEpsilon) return std::nullopt;
  const double distance = glm::dot(point - ray.origin, normal) / facing;
  if (!(distance >= 0)) return std::nullopt;
  return distance;
}

std::optional<Vec3> rayGround(const Ray& ray) {
  const auto distance = rayPlaneDistance(ray, Vec3(0, 0, 0), Vec3(0, 1, 0));
  if (!distance) return std::nullopt;
  Vec3 point = ray.at(*distance);
  point.y = 0;
  return point;
}

MeshBounds meshBounds(const Mesh& mesh) {
  if (mesh.vertices.empty()) return {Vec3(0, 0, 0), 0};
  Vec3 low = toVec3(mesh.vertices.front().position);
  Vec3 high = low;
  for (const MeshVertex& vertex : mesh.vertices) {
    low = glm::min(low, toVec3(vertex.position));
    high = glm::max(high, toVec3(vertex.position));
  }
  MeshBounds bounds{(low + high) / 2.0, 0};
  for (const MeshVertex& vertex : mesh.vertices) {
    bounds.radius = std::max(bounds.radius, glm::distance(bounds.center, toVec3(vertex.position)));
  }
  return bounds;
}

PickTarget makePickTarget(const Mesh& mesh, std::string id, const Vec3& position,
                          const glm::dquat& rotation) {
  PickTarget target;
  target.mesh = &mesh;
  target.position = position;
  target.rotation = rotation;
  target.id = std::move(id);
  target.bounds = meshBounds(mesh);
  return target;
}

std::optional<HitResult> pick(std::span<const PickTarget> targets, const Ray& ray) {
  double nearest = std::numeric_limits<double>::infinity();
  std::optional<std::size_t> bestTarget;
  std::size_t bestTriangle = 0;
  Vec3 bestNormal{0, 0, 1};

  for (std::size_t index = 0; index < targets.size(); ++index) {
    const PickTarget& target = targets[index];
    if (target.mesh == nullptr || !invertible(target.scale)) continue;
    const Mesh& mesh = *target.mesh;
    const MeshBounds bounds = target.bounds.known() ? target.bounds : meshBounds(mesh);
    if (!mayHit(target, bounds, ray, nearest)) continue;

    const LocalRay local = toLocal(target, ray);
    const std::size_t vertexCount = mesh.vertices.size();
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
      const std::uint32_t ia = mesh.indices[i];
      const std::uint32_t ib = mesh.indices[i + 1];
      const std::uint32_t ic = mesh.indices[i + 2];
      if (ia >= vertexCount || ib >= vertexCount || ic >= vertexCount) continue;
      const auto hit = hitFrontFace(local, toVec3(mesh.vertices[ia].position),
                                    toVec3(mesh.vertices[ib].position), toVec3(mesh.vertices[ic].position));
      if (!hit || hit->distance >= nearest) continue;
      nearest = hit->distance;
      bestTarget = index;
      bestTriangle = i / 3;
      bestNormal = glm::cross(hit->edgeA, hit->edgeB);
    }
  }
  if (!bestTarget) return std::nullopt;

  const PickTarget& target = targets[*bestTarget];
  HitResult result;
  result.point = ray.at(nearest);
  result.distance = nearest;
  result.index = *bestTarget;
  result.id = target.id;
  result.triangle = bestTriangle;
  result.localNormal = glm::normalize(bestNormal);
  // Normals follow the inverse transpose: a face stretched along an axis tilts away from that axis.
  result.normal = glm::normalize(target.rotation * (result.localNormal / target.scale));
  return result;
}

}  // namespace molvar
