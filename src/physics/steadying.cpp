#include "physics/steadying.h"

#include <algorithm>
#include <cmath>

#include "physics/engine_world.h"
#include "physics/support.h"

namespace molvar {
namespace {

// The second user index holds the run of slow steps in its low bits, this step's marks above them, and
// the streak of steps that sped the body up above those.
constexpr int kRunBits = 0xffff;
constexpr int kTouching = 1 << 16;  // a contact point within the touch distance
constexpr int kStruck = 1 << 17;    // touched by a body moving past the wake limits
constexpr int kPushed = 1 << 18;    // touched by an awake body that is not steady
constexpr int kDriven = 1 << 19;    // tied to a body that never sleeps
constexpr int kMarkBits = kTouching | kStruck | kPushed | kDriven;
constexpr int kStreakShift = 20;
constexpr int kStreakBits = 0xf << kStreakShift;

// Bullet starts the index at -1.
int stored(const btCollisionObject& object) { return std::max(0, object.getUserIndex2()); }
bool marked(const btCollisionObject& object, int mark) { return (stored(object) & mark) != 0; }
int streakOf(const btCollisionObject& object) { return (stored(object) & kStreakBits) >> kStreakShift; }
// Bullet hands out the bodies of a contact as const; they are the world's own, which it lets us change.
void mark(const btCollisionObject& object, int mark) {
  const_cast<btCollisionObject&>(object).setUserIndex2(stored(object) | mark);
}
void keep(btCollisionObject& object, int run, int streak) {
  object.setUserIndex2(std::min(run, kRunBits) | (std::min(streak, 0xf) << kStreakShift));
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

void Steadying::forget(btCollisionObject& body) { body.setUserIndex2(0); }

void Steadying::sample(const btDiscreteDynamicsWorld& world) {
  const btCollisionObjectArray& objects = world.getCollisionObjectArray();
  before_.resize(static_cast<std::size_t>(objects.size()));
  for (int i = 0; i < objects.size(); ++i) {
    const btRigidBody* body = btRigidBody::upcast(objects[i]);
    if (!body) continue;
    before_[static_cast<std::size_t>(i)] = body->getLinearVelocity();
  }
}

void Steadying::apply(btDiscreteDynamicsWorld& world) {
  btCollisionObjectArray& objects = world.getCollisionObjectArray();
  for (int i = 0; i < objects.size(); ++i) objects[i]->setUserIndex2(stored(*objects[i]) & ~kMarkBits);
  const auto places = static_cast<std::size_t>(objects.size());
  loads_.assign(places, {});
  if (touches_.size() < places) touches_.resize(places);
  for (auto& points : touches_) points.clear();
  markContacts(*world.getDispatcher());
  markDriven(world);
  jointed_.assign(places, 0);
  for (int i = 0; i < world.getNumConstraints(); ++i) {
    const btTypedConstraint& joint = *world.getConstraint(i);
    if (!joint.isEnabled()) continue;
    for (const btRigidBody* side : {&joint.getRigidBodyA(), &joint.getRigidBodyB()}) {
      const auto at = static_cast<std::size_t>(side->getWorldArrayIndex());
      if (at < places) jointed_[at] = 1;
    }
  }
  unheld_.assign(places, 0);
  const btVector3 gravity = world.getGravity();
  for (int i = 0; i < objects.size(); ++i) {
    btRigidBody* body = btRigidBody::upcast(objects[i]);
    if (!body) continue;
    if (awakeDynamic(*body)) {
      const auto place = static_cast<std::size_t>(i);
      const bool loose = !held(*body, place, gravity);
      unheld_[place] = loose ? 1 : 0;
      // Whether it stands matters only for a body that still moves and may sleep: the polygon test is
      // left out for the rest, which is most bodies of a resting or sleepless scene.
      const bool standing = body->getActivationState() == DISABLE_DEACTIVATION ||
                            below(*body, settings_.stillSpeed, settings_.stillSpin) || jointed_[place] ||
                            standsOnItsContacts(*body, place);
      count(*body, loose, standing);
    } else {
      forget(*body);  // a sleeper that wakes starts its run again
    }
  }
  restSteadyIslands(objects);
}

// Held: its contacts (and joints) bore at least part of its weight in this step, and they did not all
// slide at the limit of their friction. A body that gravity sped up by most of a step's worth is falling;
// one whose every load-bearing contact slid at full friction is on a slope steeper than that friction
// holds.
bool Steadying::held(const btRigidBody& body, std::size_t place, const btVector3& gravity) const {
  const btScalar pull = gravity.length();
  if (place < before_.size() && pull > 0) {
    const btVector3 down = gravity / pull;
    const btScalar gained = (body.getLinearVelocity() - before_[place]).dot(down);
    if (gained > static_cast<btScalar>(settings_.unheldShare * kStepLength) * pull) return false;
  }
  const Load& load = loads_[place];
  const auto creep = static_cast<btScalar>(settings_.slidingSpeed);
  return !(load.pressed > 0 && load.sliding >= static_cast<btScalar>(settings_.slidingShare) * load.pressed &&
           body.getLinearVelocity().length2() > creep * creep);
}

bool Steadying::standsOnItsContacts(const btRigidBody& body, std::size_t place) {
  return centreOverPoints(body.getCenterOfMassPosition(), touches_[place],
                          static_cast<btScalar>(settings_.supportInset), hull_);
}

void Steadying::markContacts(btDispatcher& dispatcher) {
  const auto reach = static_cast<btScalar>(settings_.touchDistance);
  const auto moving = [this](const btCollisionObject& object) {
    const btRigidBody* body = btRigidBody::upcast(&object);
    return body && awakeDynamic(*body) && !below(*body, settings_.wakeSpeed, settings_.wakeSpin);
  };
  const auto unsteady = [this](const btCollisionObject& object) {
    const btRigidBody* body = btRigidBody::upcast(&object);
    return body && awakeDynamic(*body) && slowSteps(*body) < settings_.patience;
  };
  const auto slidingLimit = static_cast<btScalar>(1 - settings_.frictionSlack);
  const int count = dispatcher.getNumManifolds();
  for (int i = 0; i < count; ++i) {
    const btPersistentManifold& manifold = *dispatcher.getManifoldByIndexInternal(i);
    const btCollisionObject& a = *manifold.getBody0();
    const btCollisionObject& b = *manifold.getBody1();
    bool touching = false;
    Load load;
    const auto placeA = static_cast<std::size_t>(a.getWorldArrayIndex());
    const auto placeB = static_cast<std::size_t>(b.getWorldArrayIndex());
    for (int p = 0; p < manifold.getNumContacts(); ++p) {
      const btManifoldPoint& point = manifold.getContactPoint(p);
      if (point.getDistance() > reach) continue;
      touching = true;
      if (placeA < touches_.size()) touches_[placeA].push_back(point.getPositionWorldOnA());
      if (placeB < touches_.size()) touches_[placeB].push_back(point.getPositionWorldOnB());
      const btScalar pressed = point.getAppliedImpulse();
      if (!(pressed > 0)) continue;
      load.pressed += pressed;
      const btScalar limit = point.m_combinedFriction * pressed * slidingLimit;
      if (std::abs(point.m_appliedImpulseLateral1) >= limit ||
          std::abs(point.m_appliedImpulseLateral2) >= limit)
        load.sliding += pressed;
    }
    if (!touching) continue;
    mark(a, kTouching | (moving(b) ? kStruck : 0) | (unsteady(b) ? kPushed : 0));
    mark(b, kTouching | (moving(a) ? kStruck : 0) | (unsteady(a) ? kPushed : 0));
    for (const btCollisionObject* side : {&a, &b}) {
      const auto place = static_cast<std::size_t>(side->getWorldArrayIndex());
      if (place >= loads_.size()) continue;
      loads_[place].pressed += load.pressed;
      loads_[place].sliding += load.sliding;
    }
  }
}

void Steadying::count(btRigidBody& body, bool loose, bool standing) const {
  // A body that was told never to sleep keeps its island awake, and nothing here touches its velocity.
  const bool sleepless = body.getActivationState() == DISABLE_DEACTIVATION;
  const int streak = loose ? streakOf(body) + 1 : 0;
  // One that does not stand on a face or on enough contacts (a post rocking on its edge) is steady only
  // once it has truly stopped: rocking slows through the slow limits at every turn.
  const bool rocking = !standing && !below(body, settings_.stillSpeed, settings_.stillSpin);
  if (sleepless || rocking || !below(body, settings_.wakeSpeed, settings_.wakeSpin) ||
      !marked(body, kTouching) || marked(body, kStruck | kDriven) || streak >= settings_.drivenSteps) {
    keep(body, 0, streak);
    return;
  }
  const int run = slowSteps(body);
  if (run >= settings_.patience) {
    // A body that nothing held in this step (its support gave way, or it slides on a slope steeper than
    // its friction holds) is really moving, and it is left to carry on.
    if (!loose && !marked(body, kPushed)) damp(body, settings_.damping);
    keep(body, run, streak);
    return;
  }
  const bool slow = below(body, settings_.slowSpeed, settings_.slowSpin);
  keep(body, slow && !loose ? run + 1 : std::max(0, run - settings_.setback), streak);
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
    if (!body || !awakeDynamic(*body)) continue;
    if (slowSteps(*body) >= settings_.patience && !unheld_[static_cast<std::size_t>(i)]) continue;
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
    forget(*body);
  }
}

}  // namespace molvar
