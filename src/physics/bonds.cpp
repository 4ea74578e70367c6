// Bonds: what holds two pieces in the relative pose of the moment they were bonded — their bonded group
// when both are dynamic, a fixed joint when one of them is fixed or kinematic.
#include <algorithm>

#include "physics/world_core.h"

namespace molvar {
namespace {

// A bonded group may hang from several fixed pieces at once (a span between two posts), which the world's
// own iteration count leaves sagging: bond joints get more passes of their own. Contacts keep the world's.
constexpr int kBondSolverIterations = 24;
// The share of a joint's remaining error corrected per step; Bullet's default of 0.2 lets a loaded bond
// creep visibly before it is pulled back.
constexpr btScalar kBondErrorReduction = 0.8f;
constexpr int kJointAxes = 6;

std::unique_ptr<btTypedConstraint> makeBondJoint(btRigidBody& a, btRigidBody& b) {
  // The joint's frame on A is A's own; on B it is that same frame as B sees it now, so the joint holds the
  // present relative pose and pulls nothing anywhere.
  const btTransform inA = btTransform::getIdentity();
  const btTransform inB = b.getWorldTransform().inverse() * a.getWorldTransform();
  auto joint = std::make_unique<btFixedConstraint>(a, b, inA, inB);
  joint->setOverrideNumSolverIterations(kBondSolverIterations);
  for (int axis = 0; axis < kJointAxes; ++axis)
    joint->setParam(BT_CONSTRAINT_STOP_ERP, kBondErrorReduction, axis);
  return joint;
}

void wake(btRigidBody& body) {
  if (!body.isStaticOrKinematicObject()) body.activate(true);
}

// Contact points the pair gathered before it was bonded would otherwise go on being solved, since the
// near phase stops refreshing a pair whose collisions are off.
void forgetContacts(btDiscreteDynamicsWorld& dynamics, btRigidBody& a, btRigidBody& b) {
  if (!a.getBroadphaseHandle() || !b.getBroadphaseHandle()) return;
  btBroadphasePair* pair =
      dynamics.getPairCache()->findPair(a.getBroadphaseHandle(), b.getBroadphaseHandle());
  if (!pair || !pair->m_algorithm) return;
  btManifoldArray manifolds;
  pair->m_algorithm->getAllContactManifolds(manifolds);
  for (int i = 0; i < manifolds.size(); ++i) manifolds[i]->clearManifold();
}

bool joins(const Bond& bond, const std::string& a, const std::string& b) {
  return (bond.a == a && bond.b == b) || (bond.a == b && bond.b == a);
}

}  // namespace

bool WorldCore::connect(const Bond& bond) {
  const Quiet quiet = tell([&] { return WorldChange{.kind = WorldChange::Kind::connect, .bonds = {bond}}; });
  BodyEntry* a = entries_.find(bond.a);
  BodyEntry* b = entries_.find(bond.b);
  if (!a || !b || a == b) return false;
  if (std::any_of(connections_.begin(), connections_.end(),
                  [&](const Connection& c) { return joins(c.spec, bond.a, bond.b); })) {
    return false;
  }
  connections_.push_back({bond, nullptr, a, b});
  if (a->dynamic() && b->dynamic()) {
    regroup({a, b});
  } else {
    attachJoint(connections_.back());
  }
  return true;
}

void WorldCore::releaseBonds(const std::string& id, double power) {
  const Quiet quiet =
      tell([&] { return WorldChange{.kind = WorldChange::Kind::releaseBonds, .id = id, .value = power}; });
  // Looked up once: `id` may be the name kept in a bond that is about to go.
  const BodyEntry* piece = entries_.find(id);
  if (!piece) return;
  // A threshold that is not a number compares false: such a bond goes at any power rather than never.
  const auto releases = [&](const Connection& c) {
    return (c.first == piece || c.second == piece) && !(c.spec.threshold > power);
  };
  std::vector<BodyEntry*> loosened;
  for (Connection& connection : connections_) {
    if (!releases(connection)) continue;
    detachJoint(connection);
    loosened.push_back(connection.first);
    loosened.push_back(connection.second);
  }
  if (loosened.empty()) return;
  std::erase_if(connections_, releases);
  regroup(loosened);
  for (BodyEntry* entry : loosened) wake(movingBody(*entry));
}

void WorldCore::attachJoint(Connection& connection) {
  if (connection.first->dynamic() && connection.second->dynamic()) return;
  btRigidBody& first = movingBody(*connection.first);
  btRigidBody& second = movingBody(*connection.second);
  btDiscreteDynamicsWorld& dynamics = world_->dynamics();
  connection.joint = makeBondJoint(first, second);
  // Bullet marks each body to ignore the other for as long as the joint is in the world; removing the
  // joint takes the mark away again.
  constexpr bool kNoContactsBetween = true;
  dynamics.addConstraint(connection.joint.get(), kNoContactsBetween);
  forgetContacts(dynamics, first, second);
  wake(first);
  wake(second);
}

void WorldCore::detachJoint(Connection& connection) {
  if (!connection.joint) return;
  world_->dynamics().removeConstraint(connection.joint.get());
  wake(connection.joint->getRigidBodyA());
  wake(connection.joint->getRigidBodyB());
  connection.joint.reset();
}

std::vector<Bond> WorldCore::bonds() const {
  std::vector<Bond> result;
  result.reserve(connections_.size());
  for (const Connection& connection : connections_) result.push_back(connection.spec);
  return result;
}

}  // namespace molvar
