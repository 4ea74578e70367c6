// Colliders of pieces and their Bullet shapes. In order: the choice of collider kind; reading a computed
// hull (its faces, volume and centre); moving a hull's faces in by its margin through the polar dual;
// the Bullet shapes; then the public functions.
#include "physics/collider.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <span>

#include <LinearMath/btConvexHullComputer.h>
#include <btBulletDynamicsCommon.h>
#include <glm/geometric.hpp>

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
// A face loop whose Newell normal is shorter than this (twice its area, m²) is a sliver without a
// direction.
constexpr double kLeastFaceArea = 1e-12;
// A face of the polar dual this close to its centre stands for a corner too far out to place.
constexpr double kLeastPolarOffset = 1e-12;
// Faces whose normals are closer than this (the cosine of 0.08°) are twins of one plane.
constexpr double kTwinFaceCosine = 1 - 1e-6;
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

// A shard collides a little inside its cell (its corners pulled towards its centre), so that the fresh
// shards of a cut do not start inside one another; it weighs what its whole cell does, so a split keeps
// the piece's mass and momentum.
ColliderShape shardCollider(const Shard& shard, const Vec3& extents) {
  ColliderShape collider = hullOrBox(shardCorners(shard), extents);
  if (auto* hull = std::get_if<HullCollider>(&collider)) {
    hull->volume /= kColliderShrink * kColliderShrink * kColliderShrink;
  }
  return collider;
}

Vec3 vertexOf(const btConvexHullComputer& hull, int index) { return fromBullet(hull.vertices[index]); }

// A computed hull read out once: its corners and, for face f, the corner indices loops[starts[f]] up to
// loops[starts[f + 1]], in winding order.
struct HullSurface {
  std::vector<Vec3> corners;
  std::vector<int> loops;
  std::vector<std::size_t> starts;

  std::size_t faceCount() const { return starts.size() - 1; }
  std::span<const int> loop(std::size_t face) const {
    return {loops.data() + starts[face], starts[face + 1] - starts[face]};
  }
};

HullSurface surfaceOf(const btConvexHullComputer& hull) {
  HullSurface surface;
  surface.corners.reserve(static_cast<std::size_t>(hull.vertices.size()));
  for (int i = 0; i < hull.vertices.size(); ++i) surface.corners.push_back(vertexOf(hull, i));
  surface.loops.reserve(static_cast<std::size_t>(hull.edges.size()) / 2 + 1);
  surface.starts.reserve(static_cast<std::size_t>(hull.faces.size()) + 1);
  for (int f = 0; f < hull.faces.size(); ++f) {
    surface.starts.push_back(surface.loops.size());
    const btConvexHullComputer::Edge* first = &hull.edges[hull.faces[f]];
    const btConvexHullComputer::Edge* edge = first;
    do {
      surface.loops.push_back(edge->getSourceVertex());
      edge = edge->getNextEdgeOfFace();
    } while (edge != first);
  }
  surface.starts.push_back(surface.loops.size());
  return surface;
}

Vec3 meanOf(const std::vector<Vec3>& points) {
  Vec3 sum{0, 0, 0};
  for (const Vec3& p : points) sum = sum + p;
  return sum * (1.0 / static_cast<double>(points.size()));
}

// Newell's normal of a face loop: its length is twice the face's area, and it stays well defined when
// the loop's corners are not quite in one plane.
Vec3 loopNormal(const HullSurface& surface, std::span<const int> loop) {
  Vec3 normal{0, 0, 0};
  for (std::size_t i = 0; i < loop.size(); ++i) {
    const Vec3& a = surface.corners[static_cast<std::size_t>(loop[i])];
    const Vec3& b = surface.corners[static_cast<std::size_t>(loop[(i + 1) % loop.size()])];
    normal = normal + Vec3{(a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y)};
  }
  return normal;
}

Vec3 loopCentre(const HullSurface& surface, std::span<const int> loop) {
  Vec3 sum{0, 0, 0};
  for (const int corner : loop) sum = sum + surface.corners[static_cast<std::size_t>(corner)];
  return sum * (1.0 / static_cast<double>(loop.size()));
}

struct HullMass {
  double volume = 0;
  Vec3 centroid;
};

// The volume enclosed by a computed hull and its centre: a fan of tetrahedra from the hull's mean corner
// over every face.
HullMass hullMass(const HullSurface& surface) {
  const Vec3 apex = meanOf(surface.corners);
  double volume = 0;
  Vec3 moment{0, 0, 0};
  for (std::size_t f = 0; f < surface.faceCount(); ++f) {
    const std::span<const int> loop = surface.loop(f);
    const Vec3& a = surface.corners[static_cast<std::size_t>(loop[0])];
    for (std::size_t i = 1; i + 1 < loop.size(); ++i) {
      const Vec3& b = surface.corners[static_cast<std::size_t>(loop[i])];
      const Vec3& c = surface.corners[static_cast<std::size_t>(loop[i + 1])];
      const double piece = glm::dot(a - apex, glm::cross(b - apex, c - apex)) / 6.0;
      volume += piece;
      moment = moment + (apex + a + b + c) * (piece / 4.0);
    }
  }
  if (volume == 0) return {0, apex};
  return {std::abs(volume), moment * (1.0 / volume)};
}

// The outward face planes of a computed hull. Bullet's exact hull of corners rounded to single precision
// leaves faces that were one plane as several, a hair apart in angle; the corners where such near twins
// meet would be ill-defined, so twins become one plane that still encloses all their corners (off by
// well under a millimetre). Slivers without an area carry no direction and are left out; their
// neighbours' planes cover them.
std::vector<HullFace> hullFaces(const HullSurface& surface) {
  struct Loop {
    std::size_t face;
    Vec3 normal;
    double area;
  };
  const Vec3 centre = meanOf(surface.corners);
  std::vector<Loop> loops;
  loops.reserve(surface.faceCount());
  for (std::size_t f = 0; f < surface.faceCount(); ++f) {
    const Vec3 normal = loopNormal(surface, surface.loop(f));
    const double area = glm::length(normal);
    if (!(area > kLeastFaceArea)) continue;
    Vec3 outward = normal * (1.0 / area);
    if (glm::dot(outward, loopCentre(surface, surface.loop(f)) - centre) < 0) outward = outward * -1.0;
    loops.push_back({f, outward, area});
  }
  // The largest face of a family of twins gives it its direction.
  std::sort(loops.begin(), loops.end(), [](const Loop& a, const Loop& b) { return a.area > b.area; });
  std::vector<HullFace> faces;
  faces.reserve(loops.size());
  for (const Loop& loop : loops) {
    auto twin = std::find_if(faces.begin(), faces.end(), [&loop](const HullFace& face) {
      return glm::dot(face.normal, loop.normal) > kTwinFaceCosine;
    });
    if (twin == faces.end()) {
      twin = faces.insert(faces.end(), {loop.normal, -std::numeric_limits<double>::infinity()});
    }
    for (const int corner : surface.loop(loop.face)) {
      const Vec3& point = surface.corners[static_cast<std::size_t>(corner)];
      twin->offset = std::max(twin->offset, glm::dot(twin->normal, point));
    }
  }
  return faces;
}

double computeHull(btConvexHullComputer& hull, const std::vector<Vec3>& points, double shrink) {
  std::vector<double> coords;
  coords.reserve(points.size() * 3);
  for (const Vec3& p : points) coords.insert(coords.end(), {p.x, p.y, p.z});
  return hull.compute(coords.data(), 3 * sizeof(double), static_cast<int>(points.size()),
                      static_cast<btScalar>(shrink), static_cast<btScalar>(kHullShrinkClamp));
}

// Bullet hands back its hull's corners rounded to single precision; each is put back to the input point
// that it came from, so that the planes through them are exact.
void snapToExact(std::vector<Vec3>& corners, const std::vector<Vec3>& inputs) {
  for (Vec3& corner : corners) {
    double nearest = std::numeric_limits<double>::infinity();
    Vec3 exact = corner;
    for (const Vec3& input : inputs) {
      const Vec3 gap = input - corner;
      const double squared = glm::dot(gap, gap);
      if (squared < nearest) {
        nearest = squared;
        exact = input;
      }
    }
    corner = exact;
  }
}

// The point on the segment from `centre` to `corner` that is nearest to `corner` and inside every face
// moved in by `depth`.
Vec3 pulledInside(const Vec3& corner, const std::vector<HullFace>& faces, const Vec3& centre, double depth) {
  const Vec3 out = corner - centre;
  double share = 1;
  for (const HullFace& face : faces) {
    const double reach = glm::dot(face.normal, out);
    const double room = face.offset - depth - glm::dot(face.normal, centre);
    if (reach > room) share = std::min(share, room / reach);
  }
  return centre + out * share;
}

// The corners of what is left of a convex solid when every face plane moves inward by `depth`, with
// `centre` strictly inside that remainder. Each moved plane n · x = d − depth maps to the point
// n / (d − depth − n · c) of the polar dual about c; the hull of those points has one face per corner
// of the remainder, and its face m · q = e stands for the corner c + m / e. A plane that the others
// cut away falls inside the dual hull, so faces that vanish while moving in are handled too: one hull
// of as many points as faces, in place of Bullet's far costlier exact shrink of the whole hull.
// Where three nearly coplanar faces meet, rounding can throw a corner off; pulling every corner back
// inside the moved faces keeps the remainder from ever reaching beyond the collider's surface.
std::optional<std::vector<Vec3>> movedInCorners(const std::vector<HullFace>& faces, const Vec3& centre,
                                                double depth) {
  std::vector<Vec3> dual;
  dual.reserve(faces.size());
  for (const HullFace& face : faces) {
    const double room = face.offset - depth - glm::dot(face.normal, centre);
    if (!(room > 0)) return std::nullopt;
    dual.push_back(face.normal * (1.0 / room));
  }
  btConvexHullComputer polar;
  if (computeHull(polar, dual, 0) < 0 || polar.vertices.size() < 4) return std::nullopt;
  HullSurface surface = surfaceOf(polar);
  snapToExact(surface.corners, dual);
  std::vector<Vec3> corners;
  corners.reserve(surface.faceCount());
  for (std::size_t f = 0; f < surface.faceCount(); ++f) {
    const Vec3 normal = loopNormal(surface, surface.loop(f));
    const double along = glm::dot(normal, loopCentre(surface, surface.loop(f)));
    if (!(std::abs(along) > kLeastPolarOffset)) continue;  // a corner at infinity: a sliver of the dual
    corners.push_back(pulledInside(centre + normal * (1.0 / along), faces, centre, depth));
  }
  if (corners.size() < 4) return std::nullopt;
  return corners;
}

double nearestFaceDistance(const std::vector<HullFace>& faces, const Vec3& centre) {
  double nearest = std::numeric_limits<double>::infinity();
  for (const HullFace& face : faces) nearest = std::min(nearest, face.offset - glm::dot(face.normal, centre));
  return nearest;
}

std::unique_ptr<btConvexHullShape> hullShapeOf(const std::vector<Vec3>& corners, double margin) {
  auto shape = std::make_unique<btConvexHullShape>();
  shape->setMargin(static_cast<btScalar>(margin));
  for (const Vec3& p : corners) shape->addPoint(toBullet(p), false);
  // The cached bounds include the margin, so they are computed once the margin is set.
  shape->recalcLocalAabb();
  return shape;
}

// Bullet's own shrink: slow, but it copes with whatever hull the fast way gave up on.
std::unique_ptr<btConvexHullShape> shrunkByBullet(const HullCollider& collider) {
  btConvexHullComputer shrunk;
  const double shrink = computeHull(shrunk, collider.points, kHullMargin);
  if (!(shrink > 0) || shrunk.vertices.size() < 4) return hullShapeOf(collider.points, kThinHullMargin);
  std::vector<Vec3> corners;
  corners.reserve(static_cast<std::size_t>(shrunk.vertices.size()));
  for (int i = 0; i < shrunk.vertices.size(); ++i) corners.push_back(vertexOf(shrunk, i));
  return hullShapeOf(corners, shrink);
}

// The hull moved in by its margin, so that the margin, which Bullet keeps outside the corners, puts the
// surface back where the collider's faces are.
std::unique_ptr<btCollisionShape> makeHullShape(const HullCollider& given) {
  std::optional<HullCollider> hulled;
  if (given.faces.empty()) hulled = convexHull(given.points);
  const HullCollider& collider = hulled ? *hulled : given;
  if (collider.faces.size() < 4) return hullShapeOf(given.points, kThinHullMargin);
  const double nearest = nearestFaceDistance(collider.faces, collider.centroid);
  if (!(nearest > 0)) return shrunkByBullet(collider);
  const double depth = std::min(kHullMargin, kHullShrinkClamp * nearest);
  const auto corners = movedInCorners(collider.faces, collider.centroid, depth);
  std::unique_ptr<btConvexHullShape> shape =
      corners ? hullShapeOf(*corners, depth) : shrunkByBullet(collider);
  // The faces that contacts are clipped against are the collider's own: the moved-in corners' faces
  // moved back out by the margin.
  if (given.broadFaces) shape->initializePolyhedralFeatures(1);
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
  HullSurface surface = surfaceOf(hull);
  const HullMass mass = hullMass(surface);
  if (!(mass.volume > kLeastHullVolume)) return std::nullopt;
  HullCollider collider;
  collider.volume = mass.volume;
  collider.centroid = mass.centroid;
  collider.faces = hullFaces(surface);
  collider.points = std::move(surface.corners);
  return collider;
}

ColliderShape colliderFor(const Piece& piece, double scale, const Shard* shard) {
  const Vec3 extents = piece.size * scale;
  if (shard) return shardCollider(*shard, extents);
  const double largest = std::max({extents.x, extents.y, extents.z});
  const double smallest = std::min({extents.x, extents.y, extents.z});
  switch (piece.shape) {
    case Shape::sphere:
      if (roundAcross(largest, smallest)) return BallCollider{extents.x / 2};
      return hullOrBox(shapeOutline(piece.shape, extents), extents);
    case Shape::cylinder:
      if (roundAcross(extents.x, extents.z)) return CylinderCollider{extents.y / 2, extents.x / 2};
      return hullOrBox(shapeOutline(piece.shape, extents), extents);
    case Shape::ramp: {
      ColliderShape ramp = hullOrBox(shapeOutline(piece.shape, extents), extents);
      if (auto* hull = std::get_if<HullCollider>(&ramp)) hull->broadFaces = true;
      return ramp;
    }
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
      // Faces for clipping against broad-faced hulls; a box's corners already include its margin.
      shape->initializePolyhedralFeatures();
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
