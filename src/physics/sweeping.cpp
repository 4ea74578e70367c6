#include "physics/sweeping.h"

#include <algorithm>

namespace molvar {
namespace {

// The nearest surface along the sweep that the body approaches and may touch: never itself, never a body
// that its filter or a joint keeps it from touching, never a surface it moves along or away from.
class ApproachSweep final : public btCollisionWorld::ClosestConvexResultCallback {
 public:
  ApproachSweep(const btRigidBody& body, const btVector3& from, const btVector3& to,
                const btVector3& direction, btScalar approach, btDispatcher& dispatcher)
      : ClosestConvexResultCallback(from, to),
        body_(body),
        direction_(direction),
        approach_(approach),
        dispatcher_(dispatcher) {
    m_collisionFilterGroup = body.getBroadphaseHandle()->m_collisionFilterGroup;
    m_collisionFilterMask = body.getBroadphaseHandle()->m_collisionFilterMask;
  }

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* other = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (other == &body_ || !ClosestConvexResultCallback::needsCollision(proxy)) return false;
    if (other->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) return false;
    return dispatcher_.needsCollision(&body_, other);
  }

  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
    btVector3 normal = result.m_hitNormalLocal;
    if (!normalInWorldSpace) normal = result.m_hitCollisionObject->getWorldTransform().getBasis() * normal;
    // The normal points from the surface towards the swept shape.
    if (!(normal.dot(direction_) < -approach_)) return 1;
    return ClosestConvexResultCallback::addSingleResult(result, true);
  }

 private:
  const btRigidBody& body_;
  btVector3 direction_;
  btScalar approach_;
  btDispatcher& dispatcher_;
};

}  // namespace

void Sweeping::apply(btDiscreteDynamicsWorld& world, btScalar dt) const {
  btCollisionObjectArray& objects = world.getCollisionObjectArray();
  for (int i = 0; i < objects.size(); ++i) {
    btRigidBody* body = btRigidBody::upcast(objects[i]);
    if (!body || body->isStaticOrKinematicObject() || !body->isActive()) continue;
    if (!(body->getCcdMotionThreshold() > 0) || !body->getBroadphaseHandle()) continue;
    sweep(world, *body, dt);
  }
}

void Sweeping::sweep(btDiscreteDynamicsWorld& world, btRigidBody& body, btScalar dt) const {
  // The step's motion as Bullet will integrate it: the velocity after this step's gravity and forces
  // (Bullet adds gravity to the forces only once the step has begun).
  const btVector3 velocity =
      body.getLinearVelocity() + (body.getGravity() + body.getTotalForce() * body.getInvMass()) * dt;
  const btVector3 motion = velocity * dt;
  const btScalar thinnest = body.getCcdMotionThreshold();
  const auto threshold = static_cast<btScalar>(settings_.thresholdShare) * thinnest;
  const btScalar length = motion.length();
  if (!(length > threshold)) return;

  const btVector3 direction = motion / length;
  const btTransform from = body.getWorldTransform();
  btTransform to = from;
  to.setOrigin(from.getOrigin() + motion);
  ApproachSweep sweep(body, from.getOrigin(), to.getOrigin(), direction,
                      static_cast<btScalar>(settings_.approach), *world.getDispatcher());
  const btCollisionShape* shape = body.getCollisionShape();
  if (shape->isConvex()) {
    world.convexSweepTest(static_cast<const btConvexShape*>(shape), from, to, sweep);
  } else {
    const btSphereShape sphere(body.getCcdSweptSphereRadius());
    world.convexSweepTest(&sphere, from, to, sweep);
  }
  if (!sweep.hasHit() || !(sweep.m_closestHitFraction < 1)) return;

  // The sweep took what it met as standing still; a body that moves on meanwhile is met later, or not at
  // all. The gap along the surface's normal closes at the two bodies' relative speed, and the swept body is
  // brought up by their relative motion until then: the pair touches as it would, wherever the other body
  // will have got to.
  const btVector3 normal = sweep.m_hitNormalWorld;
  btVector3 relative = motion;
  if (const btRigidBody* other = btRigidBody::upcast(sweep.m_hitCollisionObject)) {
    if (!other->isStaticObject()) {
      const btVector3 otherGravity =
          other->isStaticOrKinematicObject() ? btVector3(0, 0, 0) : other->getGravity();
      relative -= (other->getLinearVelocity() + otherGravity * dt) * dt;
    }
  }
  const btScalar gap = -sweep.m_closestHitFraction * motion.dot(normal);
  const btScalar closing = -relative.dot(normal);
  if (!(closing > gap) || !(gap >= 0)) return;
  const auto overlap = std::min(static_cast<btScalar>(settings_.deepest),
                                static_cast<btScalar>(settings_.overlapShare) * thinnest);
  btTransform moved = from;
  moved.setOrigin(from.getOrigin() + relative * (gap / closing) - normal * overlap);
  body.setWorldTransform(moved);
  body.setInterpolationWorldTransform(moved);
  world.updateSingleAabb(&body);
}

}  // namespace molvar
