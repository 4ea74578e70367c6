#include "physics/collider.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <LinearMath/btConvexHullComputer.h>
#include <btBulletDynamicsCommon.h>

#include "fracture/shape_geometry.h"
#include "physics/bullet_convert.h"

namespace molvar {
namespace {

// Extents closer than this count as equal, so a ball or a cylinder is truly round.
constexpr double kRoundTolerance = 0.001;

// A hull that encloses less than this (cubic metres) is flat, whatever the rounding says.
constexpr double kLeastHullVolume = 1e-9;

// Bullet keeps a hull's margin outside its corners. The hull is shrunk by this much and the margin puts
// it back, which rounds its edges slightly and keeps contact generation stable.
constexpr double kHullMargin = 0.01;
// …but never by more than this share of the distance from the hull's centre to its nearest face, so thin
// shards keep most of their core.
constexpr double kHullShrinkClamp = 0.3;
// The margin of a hull too thin to shrink at all.
constexpr double kThinHullMargin = 0.001;
// Boxes and cylinders keep their margin inside; on thin pieces it is cut to this share of the thinnest
// half extent, since a margin thicker than the piece would turn it inside out.
constexpr double kDefaultMargin = 0.04;
constexpr double kThinMarginShare = 0.25;

void fitMargin(btCollisionShape& shape, double smallestHalfExtent) {
  shape.setMargin(static_cast<btScalar>(std::min(kDefaultMargin, kThinMarginShare * smallestHalfExtent)));
}

bool roundAcross(double a, double b) { return std::abs(a - b) < kRoundTolerance; }

BoxCollider boxOf(const Vec3& extents) { return {extents * 0.5}; }

ColliderShape hullOrBox(const std::vector<Vec3>& points, const Vec3& extents) {
  if (auto hull = convexHull(points)) return std::move(*hull);
  return boxOf(extents);
}

std::vector<Vec3> shardCorners(const Shard& shard) {
  std::vector<Vec3> points;
  points.reserve(shard.vertices.size() / 3);
  for (std::size_t i = 0; i + 2 < shard.vertices.size(); i += 3) {
    points.push_back({shard.vertices[i], shard.vertices[i + 1], shard.vertices[i + 2]});
  }
  return points;
}

// The volume enclosed by a computed hull: a fan of tetrahedra from the hull's mean corner over every face.
double hullVolume(const btConvexHullComputer& hull) {
  btVector3 centre(0, 0, 0);
  for (int i = 0; i < hull.vertices.size(); ++i) centre += hull.vertices[i];
  centre /= static_cast<btScalar>(hull.vertices.size());
  double volume = 0;
  for (int f = 0; f < hull.faces.size(); ++f) {
    const btConvexHullComputer::Edge* first = &hull.edges[hull.faces[f]];
    const btVector3 a = hull.vertices[first->getSourceVertex()] - centre;
    for (const auto* edge = first->getNextEdgeOfFace(); edge->getTargetVertex() != first->getSourceVertex();
         edge = edge->getNextEdgeOfFace()) {
      const btVector3 b = hull.vertices[edge->getSourceVertex()] - centre;
      const btVector3 c = hull.vertices[edge->getTargetVertex()] - centre;
      volume += static_cast<double>(a.dot(b.cross(c))) / 6.0;
    }
  }
  return std::abs(volume);
}

double computeHull(btConvexHullComputer& hull, const std::vector<Vec3>& points, double shrink) {
  std::vector<double> coords;
  coords.reserve(points.size() * 3);
  for (const Vec3& p : points) coords.insert(coords.end(), {p.x, p.y, p.z});
  return hull.compute(coords.data(), 3 * sizeof(double), static_cast<int>(points.size()),
                      static_cast<btScalar>(shrink), static_cast<btScalar>(kHullShrinkClamp));
}

std::unique_ptr<btCollisionShape> makeHullShape(const HullCollider& collider) {
  btConvexHullComputer shrunk;
  const double shrink = computeHull(shrunk, collider.points, kHullMargin);
  auto shape = std::make_unique<btConvexHullShape>();
  if (shrink > 0 && shrunk.vertices.size() >= 4) {
    shape->setMargin(static_cast<btScalar>(shrink));
    for (int i = 0; i < shrunk.vertices.size(); ++i) shape->addPoint(shrunk.vertices[i], false);
  } else {
    shape->setMargin(static_cast<btScalar>(kThinHullMargin));
    for (const Vec3& p : collider.points) shape->addPoint(toBullet(p), false);
  }
  // The cached bounds include the margin, so they are computed once the margin is set.
  shape->recalcLocalAabb();
  return shape;
}

}  // namespace

std::optional<HullCollider> convexHull(const std::vector<Vec3>& points) {
  if (points.size() < 4) return std::nullopt;
  for (const Vec3& p : points) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return std::nullopt;
  }
  btConvexHullComputer hull;
  if (computeHull(hull, points, 0) < 0 || hull.vertices.size() < 4) return std::nullopt;
  const double volume = hullVolume(hull);
  if (!(volume > kLeastHullVolume)) return std::nullopt;
  HullCollider collider;
  collider.volume = volume;
  collider.points.reserve(static_cast<std::size_t>(hull.vertices.size()));
  for (int i = 0; i < hull.vertices.size(); ++i) collider.points.push_back(fromBullet(hull.vertices[i]));
  return collider;
}

ColliderShape colliderFor(const Piece& piece, double scale, const Shard* shard) {
  const Vec3 extents = piece.size * scale;
  if (shard) return hullOrBox(shardCorners(*shard), extents);
  const double largest = std::max({extents.x, extents.y, extents.z});
  const double smallest = std::min({extents.x, extents.y, extents.z});
  switch (piece.shape) {
    case Shape::sphere:
      if (roundAcross(largest, smallest)) return BallCollider{extents.x / 2};
      return hullOrBox(shapeOutline(piece.shape, extents), extents);
    case Shape::cylinder:
      if (roundAcross(extents.x, extents.z)) return CylinderCollider{extents.y / 2, extents.x / 2};
      return hullOrBox(shapeOutline(piece.shape, extents), extents);
    case Shape::ramp:
    case Shape::rock:
    case Shape::module: return hullOrBox(shapeOutline(piece.shape, extents), extents);
    case Shape::block:
    case Shape::cube:
    case Shape::beam:
    case Shape::panel:
    case Shape::brick:
    case Shape::glass:
    case Shape::metal: break;
  }
  return boxOf(extents);
}

double colliderVolume(const ColliderShape& collider) {
  struct Volume {
    double operator()(const BoxCollider& box) const {
      return 8 * box.halfExtents.x * box.halfExtents.y * box.halfExtents.z;
    }
    double operator()(const BallCollider& ball) const {
      return 4.0 / 3.0 * std::numbers::pi * ball.radius * ball.radius * ball.radius;
    }
    double operator()(const CylinderCollider& cylinder) const {
      return std::numbers::pi * cylinder.radius * cylinder.radius * 2 * cylinder.halfHeight;
    }
    double operator()(const HullCollider& hull) const { return hull.volume; }
  };
  return std::visit(Volume{}, collider);
}

std::unique_ptr<btCollisionShape> makeCollisionShape(const ColliderShape& collider) {
  struct Make {
    std::unique_ptr<btCollisionShape> operator()(const BoxCollider& box) const {
      auto shape = std::make_unique<btBoxShape>(toBullet(box.halfExtents));
      fitMargin(*shape, std::min({box.halfExtents.x, box.halfExtents.y, box.halfExtents.z}));
      return shape;
    }
    std::unique_ptr<btCollisionShape> operator()(const BallCollider& ball) const {
      return std::make_unique<btSphereShape>(static_cast<btScalar>(ball.radius));
    }
    std::unique_ptr<btCollisionShape> operator()(const CylinderCollider& cylinder) const {
      auto shape = std::make_unique<btCylinderShape>(
          toBullet(Vec3{cylinder.radius, cylinder.halfHeight, cylinder.radius}));
      fitMargin(*shape, std::min(cylinder.radius, cylinder.halfHeight));
      return shape;
    }
    std::unique_ptr<btCollisionShape> operator()(const HullCollider& hull) const {
      return makeHullShape(hull);
    }
  };
  return std::visit(Make{}, collider);
}

}  // namespace molvar
