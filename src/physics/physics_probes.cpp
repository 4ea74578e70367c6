#include "physics/physics_probes.h"

#include <LinearMath/btConvexHullComputer.h>
#include <btBulletDynamicsCommon.h>

#include "physics/bullet_convert.h"

namespace molvar {
namespace {

std::vector<double> reachOf(const btConvexShape& shape, std::span<const Vec3> directions) {
  std::vector<double> reach;
  reach.reserve(directions.size());
  for (const Vec3& direction : directions) {
    const btVector3 along = toBullet(direction);
    reach.push_back(shape.localGetSupportingVertex(along).dot(along));
  }
  return reach;
}

}  // namespace

std::optional<ContactCoefficients> groundContact(const PhysicsWorld& world, const std::string& id) {
  const BodyEntry* entry = world.find(id);
  if (!entry || !entry->body) return std::nullopt;
  const btCollisionObject* ground = &world.world().ground();
  return ContactCoefficients{gCalculateCombinedFrictionCallback(entry->body.get(), ground),
                             gCalculateCombinedRestitutionCallback(entry->body.get(), ground)};
}

bool collidesAsHull(const PhysicsWorld& world, const std::string& id) {
  const BodyEntry* entry = world.find(id);
  return entry && dynamic_cast<const btConvexHullShape*>(entry->collider.get()) != nullptr;
}

std::vector<double> shapeReach(const ColliderShape& collider, std::span<const Vec3> directions) {
  const auto shape = makeCollisionShape(collider);
  return reachOf(static_cast<const btConvexShape&>(*shape), directions);
}

std::vector<double> exactlyShrunkHullReach(const std::vector<Vec3>& points, double margin, double clamp,
                                           std::span<const Vec3> directions) {
  std::vector<double> coords;
  coords.reserve(points.size() * 3);
  for (const Vec3& p : points) coords.insert(coords.end(), {p.x, p.y, p.z});
  btConvexHullComputer shrunk;
  const double taken =
      shrunk.compute(coords.data(), 3 * sizeof(double), static_cast<int>(points.size()), margin, clamp);
  btConvexHullShape shape;
  shape.setMargin(static_cast<btScalar>(taken));
  for (int i = 0; i < shrunk.vertices.size(); ++i) shape.addPoint(shrunk.vertices[i], false);
  shape.recalcLocalAabb();
  return reachOf(shape, directions);
}

}  // namespace molvar
