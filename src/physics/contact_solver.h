// The contact solver: Bullet's sequential impulses, with a rebound that follows the contact's restitution
// wherever within a step the contact falls.
//
// Bullet gives a contact its bounce from the approach speed at the start of the step, wherever the two
// surfaces then are: a ball that is still a few millimetres short of the floor bounces off the air, one
// found a few centimetres deep is pushed out through its velocity and rebounds higher than it fell. Here
// an impact (a contact closing faster than the restitution threshold) is judged by what a continuous
// motion would have done: the speed at which the surfaces met, from the approach speed, the gap or depth
// and the step's acceleration along the normal; a separating speed after the step such that the flight
// that follows rises as high as that speed times the restitution would carry it; and the depth pushed
// out by position alone, so that resolving it adds no bounce. Contacts that close slowly (resting,
// sliding, rolling) are solved as Bullet solves them.
#pragma once

#include <btBulletDynamicsCommon.h>

namespace molvar {

class ContactSolver : public btSequentialImpulseConstraintSolver {
 protected:
  void convertContacts(btPersistentManifold** manifolds, int count, const btContactSolverInfo& info) override;

 private:
  void aimImpact(btSolverConstraint& contact, const btContactSolverInfo& info);
};

}  // namespace molvar
