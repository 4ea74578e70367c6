#include "physics/rigid_group.h"

#include <algorithm>
#include <cstddef>

#include "physics/body_entry.h"

namespace molvar {
namespace {

btScalar massOf(const btRigidBody& body) { return body.getInvMass() > 0 ? 1 / body.getInvMass() : 0; }

// A shape's children keep the frames they were added with; the principal frame (centre of mass and
// main axes of inertia) of the members as they lie now becomes the group body's frame.
btTransform principalFrame(const std::vector<BodyEntry*>& members, btVector3& inertia) {
  btCompoundShape placed(true, static_cast<int>(members.size()));
  std::vector<btScalar> masses;
  masses.reserve(members.size());
  for (const BodyEntry* member : members) {
    placed.addChildShape(member->body->getWorldTransform(), member->collider.get());
    masses.push_back(massOf(*member->body));
  }
  btTransform principal;
  placed.calculatePrincipalAxisTransform(masses.data(), principal, inertia);
  return principal;
}

// A body's inertia tensor in world axes, from its principal moments and rotation.
btMatrix3x3 worldInertia(const btRigidBody& body) {
  const btVector3& inverse = body.getInvInertiaDiagLocal();
  const auto moment = [](btScalar inverseMoment) { return inverseMoment > 0 ? 1 / inverseMoment : 0; };
  const btMatrix3x3& rotation = body.getWorldTransform().getBasis();
  return rotation.scaled(btVector3(moment(inverse.x()), moment(inverse.y()), moment(inverse.z()))) *
         rotation.transpose();
}

// The group's motion is the members' total momentum and angular momentum about the new centre of mass,
// so making a group out of moving pieces neither gains nor loses any.
void takeMomentum(btRigidBody& group, const std::vector<BodyEntry*>& members) {
  const btVector3 centre = group.getCenterOfMassPosition();
  btVector3 momentum(0, 0, 0);
  btVector3 spin(0, 0, 0);
  for (const BodyEntry* member : members) {
    const btRigidBody& body = *member->body;
    const btVector3 linear = body.getLinearVelocity() * massOf(body);
    momentum += linear;
    spin += worldInertia(body) * body.getAngularVelocity();
    spin += (body.getCenterOfMassPosition() - centre).cross(linear);
  }
  group.setLinearVelocity(momentum * group.getInvMass());
  group.setAngularVelocity(group.getInvInertiaTensorWorld() * spin);
}

// Damping, sleeping and the material of the whole: weighted by mass where a mean makes sense, and the
// most careful continuous-collision sweep of any member, so the group's thinnest piece still cannot
// tunnel. Contacts take each member's own friction and rebound (see groupContactMaterial).
void copyBodySettings(btRigidBody& group, const std::vector<BodyEntry*>& members) {
  btScalar total = 0;
  btScalar linearDamping = 0;
  btScalar angularDamping = 0;
  btScalar friction = 0;
  btScalar restitution = 0;
  btScalar sweepThreshold = BT_LARGE_FLOAT;
  btScalar sweepRadius = BT_LARGE_FLOAT;
  for (const BodyEntry* member : members) {
    const btRigidBody& body = *member->body;
    const btScalar mass = massOf(body);
    total += mass;
    linearDamping += body.getLinearDamping() * mass;
    angularDamping += body.getAngularDamping() * mass;
    friction += body.getFriction() * mass;
    restitution += body.getRestitution() * mass;
    sweepThreshold = std::min(sweepThreshold, body.getCcdMotionThreshold());
    sweepRadius = std::min(sweepRadius, body.getCcdSweptSphereRadius());
  }
  group.setDamping(linearDamping / total, angularDamping / total);
  group.setFriction(friction / total);
  group.setRestitution(restitution / total);
  group.setCcdMotionThreshold(sweepThreshold);
  group.setCcdSweptSphereRadius(sweepRadius);
  const btRigidBody& first = *members.front()->body;
  group.setSleepingThresholds(first.getLinearSleepingThreshold(), first.getAngularSleepingThreshold());
  group.setCollisionFlags(group.getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
}

}  // namespace

std::unique_ptr<RigidGroup> makeRigidGroup(std::vector<BodyEntry*> members) {
  auto group = std::make_unique<RigidGroup>();
  btVector3 inertia;
  const btTransform frame = principalFrame(members, inertia);
  const btTransform toFrame = frame.inverse();
  group->shape = std::make_unique<btCompoundShape>(true, static_cast<int>(members.size()));
  btScalar mass = 0;
  for (const BodyEntry* member : members) {
    group->shape->addChildShape(toFrame * member->body->getWorldTransform(), member->collider.get());
    mass += massOf(*member->body);
  }
  btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, group->shape.get(), inertia);
  info.m_startWorldTransform = frame;
  group->body = std::make_unique<btRigidBody>(info);
  group->body->setUserPointer(group.get());
  group->body->setUserIndex(kGroupHandle);
  copyBodySettings(*group->body, members);
  group->body->updateInertiaTensor();
  takeMomentum(*group->body, members);
  group->body->forceActivationState(ACTIVE_TAG);
  group->members = std::move(members);
  return group;
}

void copyGroupMotion(const RigidGroup& group) {
  const btRigidBody& whole = *group.body;
  const btTransform& frame = whole.getWorldTransform();
  const btVector3 centre = whole.getCenterOfMassPosition();
  const btVector3& spin = whole.getAngularVelocity();
  for (std::size_t i = 0; i < group.members.size(); ++i) {
    btRigidBody& body = *group.members[i]->body;
    const btTransform pose = frame * group.shape->getChildTransform(static_cast<int>(i));
    body.setWorldTransform(pose);
    body.setInterpolationWorldTransform(pose);
    body.setLinearVelocity(whole.getVelocityInLocalPoint(pose.getOrigin() - centre));
    body.setAngularVelocity(spin);
    body.forceActivationState(whole.getActivationState());
  }
}

BodyEntry* memberAt(const RigidGroup& group, int child) {
  if (child < 0 || static_cast<std::size_t>(child) >= group.members.size()) return nullptr;
  return group.members[static_cast<std::size_t>(child)];
}

}  // namespace molvar
