#include "physics/physics_probes.h"

#include <LinearMath/btConvexHullComputer.h>
#include <btBulletDynamicsCommon.h>

#include "physics/bullet_convert.h"
#include "physics/world_core.h"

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
  const BodyEntry* entry = world.core().find(id);
  if (!entry || !entry->body) return std::nullopt;
  const btCollisionObject* ground = &world.core().world().ground();
  return ContactCoefficients{gCalculateCombinedFrictionCallback(entry->body.get(), ground),
                             gCalculateCombinedRestitutionCallback(entry->body.get(), ground)};
}

std::optional<BodyTraits> bodyTraits(const PhysicsWorld& world, const std::string& id) {
  const BodyEntry* entry = world.core().find(id);
  if (!entry || !entry->body) return std::nullopt;
  const btRigidBody& body = *entry->body;
  return BodyTraits{.fixed = body.isStaticObject(),
                    .kinematic = body.isKinematicObject(),
                    .friction = body.getFriction(),
                    .restitution = body.getRestitution(),
                    .linearDamping = body.getLinearDamping(),
                    .angularDamping = body.getAngularDamping(),
                    .swept = body.getCcdMotionThreshold() > 0};
}

bool collidesAsHull(const PhysicsWorld& world, const std::string& id) {
  const BodyEntry* entry = world.core().find(id);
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

std::vector<double> uprightness(const PhysicsWorld& world) {
  const WorldCore& core = world.core();
  std::vector<double> cosines;
  cosines.reserve(core.pieceCount());
  for (const BodyEntry& entry : core.entries()) {
    cosines.push_back(core.movingBody(entry).getWorldTransform().getBasis().getColumn(1).y());
  }
  return cosines;
}

std::size_t awakeCount(const PhysicsWorld& world) {
  const WorldCore& core = world.core();
  std::size_t awake = 0;
  for (const BodyEntry& entry : core.entries()) awake += core.movingBody(entry).isActive() ? 1 : 0;
  return awake;
}

void keepAwake(PhysicsWorld& world) {
  const WorldCore& core = world.core();
  for (const BodyEntry& entry : core.entries())
    core.movingBody(entry).forceActivationState(DISABLE_DEACTIVATION);
}

std::size_t putToSleep(PhysicsWorld& world) {
  std::size_t awake = 0;
  for (BodyEntry& entry : world.core().entries()) {
    awake += entry.body->isActive() ? 1 : 0;
    entry.body->forceActivationState(ISLAND_SLEEPING);
    entry.body->setLinearVelocity(btVector3(0, 0, 0));
    entry.body->setAngularVelocity(btVector3(0, 0, 0));
  }
  return awake;
}

void shove(PhysicsWorld& world, const std::string& id, const Vec3& direction, double speed,
           const Vec3& offset) {
  BodyEntry* entry = world.core().find(id);
  if (!entry || !entry->dynamic()) return;
  const btVector3 along = toBullet(direction).normalized();
  const btScalar mass = 1 / entry->body->getInvMass();
  entry->body->applyImpulse(along * mass * static_cast<btScalar>(speed), toBullet(offset));
  entry->body->activate(true);
}

}  // namespace molvar
