// The collision shape of a piece: which of the four collider kinds it gets, its volume, and the Bullet
// shape made from it.
#pragma once

#include <memory>
#include <variant>
#include <vector>

#include "fracture/cell_fracture.h"
#include "scene/document.h"

class btCollisionShape;

namespace molvar {

struct BoxCollider {
  Vec3 halfExtents;
};

struct BallCollider {
  double radius = 0;
};

// Its axis runs along the body's y.
struct CylinderCollider {
  double halfHeight = 0;
  double radius = 0;
};

// One face of a hull: the points x with normal · x ≤ offset lie on its inner side.
struct HullFace {
  Vec3 normal;  // unit length, pointing out of the hull
  double offset = 0;
};

// The corners of a solid convex hull, in the body's frame; always encloses a volume. A shard's `volume` is
// that of the cell it stands for, which its corners are pulled a little inside of.
struct HullCollider {
  std::vector<Vec3> points;
  double volume = 0;
  // The hull's face planes and the centre of its volume, kept so that the Bullet shape can be built
  // without hulling the corners again; when `faces` is empty, makeCollisionShape finds both itself.
  std::vector<HullFace> faces;
  Vec3 centroid{0, 0, 0};
  // A solid of a few broad faces that other pieces rest and slide on (the ramp): its contacts with boxes
  // and with others like it are found face against face, as box against box are, instead of one point
  // per step.
  bool broadFaces = false;
};

using ColliderShape = std::variant<BoxCollider, BallCollider, CylinderCollider, HullCollider>;

// The collider of a piece at `scale` times its size. A shard's hull comes from its own corners and is
// never scaled. Shapes with bevels in their meshes (block, beam, panel…) collide as plain boxes.
ColliderShape colliderFor(const Piece& piece, double scale = 1, const Shard* shard = nullptr);

// The hull of the points, or nothing when they enclose no volume (fewer than four, or all in one plane).
std::optional<HullCollider> convexHull(const std::vector<Vec3>& points);

double colliderVolume(const ColliderShape& collider);

// A Bullet shape whose surface, margin included, is the collider's surface.
std::unique_ptr<btCollisionShape> makeCollisionShape(const ColliderShape& collider);

}  // namespace molvar
