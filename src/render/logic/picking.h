// Picking rays through the view camera and exact ray–triangle picking over placed piece meshes.
//
// Each mesh is tested in its own frame: the ray is carried into the mesh's local frame once, so no
// vertex is ever transformed, and a bounding sphere turns most meshes away before any triangle is read.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>

#include "fracture/mesh.h"
#include "render/logic/camera.h"
#include "scene/types.h"

namespace molvar {

struct Ray {
  Vec3 origin{0, 0, 0};
  Vec3 direction{0, 0, -1};  // unit
  Vec3 at(double t) const { return origin + t * direction; }
};

// Normalised device coordinates of a window point inside the drawing surface's bounds (interface
// pixels): x from -1 at the left to 1 at the right, y from -1 at the bottom to 1 at the top. Nothing
// when the surface has no area, since no ray passes through a collapsed view.
std::optional<glm::dvec2> pointerNdc(double x, double y, double left, double top, double width,
                                     double height);

// The ray from the camera's position through a point of the view given in normalised device coordinates.
Ray rayAt(const PerspectiveCamera& camera, glm::dvec2 ndc);

// Where the ray meets the plane through `point` with normal `normal`, as the distance along the ray; nothing
// when the ray runs parallel to the plane or meets it behind its origin.
std::optional<double> rayPlaneDistance(const Ray& ray, const Vec3& point, const Vec3& normal);

// Where the ray meets the ground's top face (y = 0), if it does.
std::optional<Vec3> rayGround(const Ray& ray);

// A sphere that holds every vertex of a mesh, in the mesh's own frame.
struct MeshBounds {
  Vec3 center{0, 0, 0};
  double radius = -1;  // negative: not yet measured
  bool known() const { return radius >= 0; }
};
MeshBounds meshBounds(const Mesh& mesh);

// One mesh as the scene places it: local frame scaled per axis, then rotated, then moved.
struct PickTarget {
  const Mesh* mesh = nullptr;
  Vec3 position{0, 0, 0};
  glm::dquat rotation{1, 0, 0, 0};  // unit
  Vec3 scale{1, 1, 1};              // a gizmo scale drag sets this; 1 otherwise
  std::string id;                   // the piece id the mesh is tagged with
  // Measured from `mesh` once and kept by the caller; when unknown, `pick` measures it on every call.
  MeshBounds bounds;
};

PickTarget makePickTarget(const Mesh& mesh, std::string id, const Vec3& position = Vec3(0, 0, 0),
                          const glm::dquat& rotation = glm::dquat(1, 0, 0, 0));

struct HitResult {
  Vec3 point{0, 0, 0};        // world coordinates
  double distance = 0;        // along the ray, in metres
  std::size_t index = 0;      // of the target in the list handed to `pick`
  std::string id;             // the target's piece id
  std::size_t triangle = 0;   // the hit triangle, as an index into the mesh's triangles (indices / 3)
  Vec3 localNormal{0, 0, 1};  // outward unit normal of the hit face in the mesh's frame
  Vec3 normal{0, 1, 0};       // the same normal in world space, unit; it faces back along the ray
};

// The nearest hit of the ray on the targets' triangles that face the ray (a face seen from behind, as
// from inside a piece, lets the ray through). Nothing when no face is hit in front of the ray's origin.
std::optional<HitResult> pick(std::span<const PickTarget> targets, const Ray& ray);

}  // namespace molvar
