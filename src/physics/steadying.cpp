#include "physics/steadying.h"

#include <algorithm>

namespace molvar {
namespace {

// The second user index holds the run of slow steps in its low bits and this step's marks above them.
constexpr int kRunBits = 0xffff;
constexpr int kTouching = 1 << 16;  // a contact point within the touch distance
constexpr int kStruck = 1 << 17;    // touched by a body moving past the wake limits
constexpr int kPushed = 1 << 18;    // touched by an awake body that is not steady
constexpr int kDriven = 1 << 19;    // tied to a body that never sleeps

// Bullet starts the index at -1.
int stored(const btCollisionObject& object) { return std::max(0, object.getUserIndex2()); }
bool marked(const btCollisionObject& object, int mark) { return (stored(object) & mark) != 0; }
// Bullet hands out the bodies of a contact as const; they are the world's own, which it lets us change.
void mark(const btCollisionObject& object, int mark) {
  const_cast<btCollisionObject&>(object).setUserIndex2(stored(object) | mark);
}

bool awakeDynamic(const btRigidBody& body) { return !body.isStaticOrKinematicObject() && body.isActive(); }

bool below(const btRigidBody& body, double speedLimit, double spinLimit) {
  const auto speed = static_cast<btScalar>(speedLimit);
  const auto spin = static_cast<btScalar>(spinLimit);
  return body.getLinearVelocity().length2() < speed * speed &&
         body.getAngularVelocity().length2() < spin * spin;
}

void damp(btRigidBody& body, double share) {
  const auto kept = static_cast<btScalar>(1 - share);
  body.setLinearVelocity(body.getLinearVelocity() * kept);
  body.setAngularVelocity(body.getAngularVelocity() * kept);
}

// A body tied to something that never sleeps (the grab tool's anchor) is being moved on purpose.
void markDriven(btDiscreteDynamicsWorld& world) {
  for (int i = 0; i < world.getNumConstraints(); ++i) {
    btTypedConstraint& joint = *world.getConstraint(i);
    if (!joint.isEnabled()) continue;
    btRigidBody& a = joint.getRigidBodyA();
    btRigidBody& b = joint.getRigidBodyB();
    if (a.getActivationState() == DISABLE_DEACTIVATION) mark(b, kDriven);
    if (b.getActivationState() == DISABLE_DEACTIVATION) mark(a, kDriven);
  }
}

}  // namespace

int Steadying::slowSteps(const btCollisionObject& body) { return stored(body) & kRunBits; }

void Steadying::apply(btDiscreteDynamicsWorld& world) {
  btCollisionObjectArray& objects = world.getCollisionObjectArray();
  for (int i = 0; i < objects.size(); ++i) objects[i]->setUserIndex2(slowSteps(*objects[i]));
  markContacts(*world.getDispatcher());
  markDriven(world);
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

void Steadying::markContacts(btDispatcher& dispatcher) const {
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
      mark(a, kTouching | (moving(b) ? kStruck : 0) | (unsteady(b) ? kPushed : 0));
      mark(b, kTouching | (moving(a) ? kStruck : 0) | (unsteady(a) ? kPushed : 0));
      break;
    }
  }
}

void Steadying::count(btRigidBody& body) const {
  // A body that was told never to sleep keeps its island awake, and nothing here touches its velocity.
  const bool sleepless = body.getActivationState() == DISABLE_DEACTIVATION;
  if (sleepless || !below(body, settings_.wakeSpeed, settings_.wakeSpin) || !marked(body, kTouching) ||
      marked(body, kStruck | kDriven)) {
    body.setUserIndex2(0);
    return;
  }
  const int run = slowSteps(body);
  if (run >= settings_.patience) {
    if (!marked(body, kPushed)) damp(body, settings_.damping);
    body.setUserIndex2(run);
    return;
  }
  const bool slow = below(body, settings_.slowSpeed, settings_.slowSpin);
  body.setUserIndex2(slow ? run + 1 : std::max(0, run - settings_.setback));
}

// Bullet tagged every body with its island during the step just taken; tags index the world's objects.
void Steadying::restSteadyIslands(btCollisionObjectArray& objects) {
  unsteadyIslands_.assign(static_cast<std::size_t>(objects.size()), 0);
  const auto islandOf = [&](const btRigidBody& body) -> char* {
    const int tag = body.getIslandTag();
    return tag >= 0 && tag < objects.size() ? &unsteadyIslands_[static_cast<std::size_t>(tag)] : nullptr;
  };
  for (int i = 0; i < objects.size(); ++i) {
    const btRigidBody* body = btRigidBody::upcast(objects[i]);
    if (!body || !awakeDynamic(*body) || slowSteps(*body) >= settings_.patience) continue;
    if (char* island = islandOf(*body)) *island = 1;
  }
  for (int i = 0; i < objects.size(); ++i) {
    btRigidBody* body = btRigidBody::upcast(objects[i]);
    if (!body || !awakeDynamic(*body)) continue;
    const char* island = islandOf(*body);
    if (!island || *island) continue;
    body->setLinearVelocity(btVector3(0, 0, 0));
    body->setAngularVelocity(btVector3(0, 0, 0));
    body->setActivationState(ISLAND_SLEEPING);  // leaves a body that must never sleep awake
    body->setUserIndex2(0);
  }
}

}  // namespace molvar
