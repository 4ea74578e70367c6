#include "physics/steadying.h"

#include <algorithm>

namespace molvar {
namespace {

bool awakeDynamic(const btRigidBody& body) { return !body.isStaticOrKinematicObject() && body.isActive(); }

bool below(const btRigidBody& body, double speedLimit, double spinLimit) {
  const auto speed = static_cast<btScalar>(speedLimit);
  const auto spin = static_cast<btScalar>(spinLimit);
  return body.getLinearVelocity().length2() < speed * speed &&
         body.getAngularVelocity().length2() < spin * spin;
}

bool contains(const std::vector<const btCollisionObject*>& sorted, const btCollisionObject& body) {
  return std::binary_search(sorted.begin(), sorted.end(), &body);
}

void damp(btRigidBody& body, double share) {
  const auto kept = static_cast<btScalar>(1 - share);
  body.setLinearVelocity(body.getLinearVelocity() * kept);
  body.setAngularVelocity(body.getAngularVelocity() * kept);
}

}  // namespace

void Steadying::apply(btDiscreteDynamicsWorld& world) {
  markTouching(*world.getDispatcher());
  markDriven(world);
  btCollisionObjectArray& objects = world.getCollisionObjectArray();
  for (int i = 0; i < objects.size(); ++i) {
    btRigidBody* body = btRigidBody::upcast(objects[i]);
    if (!body) continue;
    if (awakeDynamic(*body)) {
      count(*body);
    } else {
      body->setUserIndex2(0);  // a sleeper that wakes starts its run again
    }
  }
  restSteadyIslands(objects);
}

void Steadying::count(btRigidBody& body) const {
  // A body that was told never to sleep keeps its island awake, and nothing here touches its velocity.
  const bool sleepless = body.getActivationState() == DISABLE_DEACTIVATION;
  if (sleepless || !below(body, settings_.wakeSpeed, settings_.wakeSpin) || !contains(touching_, body) ||
      contains(struck_, body) || contains(driven_, body)) {
    body.setUserIndex2(0);
    return;
  }
  const int run = slowSteps(body);
  if (run >= settings_.patience) {
    if (!contains(pushed_, body)) damp(body, settings_.damping);
    return;
  }
  const bool slow = below(body, settings_.slowSpeed, settings_.slowSpin);
  body.setUserIndex2(slow ? run + 1 : std::max(0, run - settings_.setback));
}

void Steadying::markTouching(btDispatcher& dispatcher) {
  touching_.clear();
  struck_.clear();
  pushed_.clear();
  const auto reach = static_cast<btScalar>(settings_.touchDistance);
  const auto moving = [this](const btCollisionObject& object) {
    const btRigidBody* body = btRigidBody::upcast(&object);
    return body && awakeDynamic(*body) && !below(*body, settings_.wakeSpeed, settings_.wakeSpin);
  };
  const auto unsteady = [this](const btCollisionObject& object) {
    const btRigidBody* body = btRigidBody::upcast(&object);
    return body && awakeDynamic(*body) && slowSteps(*body) < settings_.patience;
  };
  const int count = dispatcher.getNumManifolds();
  for (int i = 0; i < count; ++i) {
    const btPersistentManifold& manifold = *dispatcher.getManifoldByIndexInternal(i);
    for (int p = 0; p < manifold.getNumContacts(); ++p) {
      if (manifold.getContactPoint(p).getDistance() > reach) continue;
      const btCollisionObject& a = *manifold.getBody0();
      const btCollisionObject& b = *manifold.getBody1();
      touching_.insert(touching_.end(), {&a, &b});
      if (moving(a)) struck_.push_back(&b);
      if (moving(b)) struck_.push_back(&a);
      if (unsteady(a)) pushed_.push_back(&b);
      if (unsteady(b)) pushed_.push_back(&a);
      break;
    }
  }
  std::sort(touching_.begin(), touching_.end());
  std::sort(struck_.begin(), struck_.end());
  std::sort(pushed_.begin(), pushed_.end());
}

// A body tied to something that never sleeps (the grab tool's anchor) is being moved on purpose.
void Steadying::markDriven(btDiscreteDynamicsWorld& world) {
  driven_.clear();
  for (int i = 0; i < world.getNumConstraints(); ++i) {
    const btTypedConstraint& joint = *world.getConstraint(i);
    if (!joint.isEnabled()) continue;
    const btRigidBody& a = joint.getRigidBodyA();
    const btRigidBody& b = joint.getRigidBodyB();
    if (a.getActivationState() == DISABLE_DEACTIVATION) driven_.push_back(&b);
    if (b.getActivationState() == DISABLE_DEACTIVATION) driven_.push_back(&a);
  }
  std::sort(driven_.begin(), driven_.end());
}

// Bullet tagged every body with its island during the step just taken.
void Steadying::restSteadyIslands(btCollisionObjectArray& objects) {
  unsteadyIslands_.clear();
  for (int i = 0; i < objects.size(); ++i) {
    const btRigidBody* body = btRigidBody::upcast(objects[i]);
    if (body && awakeDynamic(*body) && slowSteps(*body) < settings_.patience)
      unsteadyIslands_.push_back(body->getIslandTag());
  }
  std::sort(unsteadyIslands_.begin(), unsteadyIslands_.end());
  for (int i = 0; i < objects.size(); ++i) {
    btRigidBody* body = btRigidBody::upcast(objects[i]);
    if (!body || !awakeDynamic(*body)) continue;
    if (std::binary_search(unsteadyIslands_.begin(), unsteadyIslands_.end(), body->getIslandTag())) continue;
    body->setLinearVelocity(btVector3(0, 0, 0));
    body->setAngularVelocity(btVector3(0, 0, 0));
    body->setActivationState(ISLAND_SLEEPING);  // leaves a body that must never sleep awake
    body->setUserIndex2(0);
  }
}

}  // namespace molvar
