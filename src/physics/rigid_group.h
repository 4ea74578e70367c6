// Bonded dynamic pieces simulated as one rigid body: a compound of the members' own colliders.
//
// A chain of joints is only as stiff as the solver's passes allow, and a tall bonded wall sinks and
// bends under its own weight; one body made of the bonded pieces stands however tall it is and moves as
// one when swung. Each member keeps its own body, out of the engine world while it is grouped, as a copy
// of where the group carries it: reading a member's pose and velocities works as for any other piece.
#pragma once

#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

namespace molvar {

struct BodyEntry;

struct RigidGroup {
  std::vector<BodyEntry*> members;  // in the order of the compound's children
  std::unique_ptr<btCompoundShape> shape;
  std::unique_ptr<btRigidBody> body;

  ~RigidGroup() {
    // Bullet's body refers to its shape, so the body goes first.
    body.reset();
    shape.reset();
  }
};

// A group body for the members as they lie and move now (their own bodies' poses and velocities): mass,
// centre of mass and inertia of the whole, the momentum of the parts, awake. The caller adds it to the
// engine world and takes the members' own bodies out.
std::unique_ptr<RigidGroup> makeRigidGroup(std::vector<BodyEntry*> members);

// Sets each member's own body to the pose, velocities and sleep that the group gives it now.
void copyGroupMotion(const RigidGroup& group);

// The member of the group whose collider is the compound's child `child`, or nullptr.
BodyEntry* memberAt(const RigidGroup& group, int child);

}  // namespace molvar
