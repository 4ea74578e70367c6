// Sweeping: a fast body is brought up to the first surface that its step would reach, so that the step's
// own contacts strike it.
//
// A body that moves further in one step than about half its thinnest extent can pass through a thin piece
// between two steps, or end the step so deep in it that the contact pushes it out the far side. Bullet's
// own continuous collision sweeps a small sphere and then either stops the body where the sphere met the
// surface, with the contact's rebound and impulse cancelled, or brakes it there through a predicted
// contact without rebound: the body ends the step at rest in front of what it hit, and nothing is raised.
//
// Here the body's own shape (a bonded group's swept sphere) is swept along the step's motion before the
// step. When it meets a surface that it approaches, the body is moved forward to where it touches, a hair
// inside it, with its velocity unchanged. The step's contact generation then finds an ordinary contact
// closing at the full speed: the contact solver gives it the pair's rebound, the impulse reaches the
// contact reports, and the impact damages, splits and sounds as any other. The body gains the part of a
// step that it travelled ahead; the rebound it leaves with is the right one.
#pragma once

#include <btBulletDynamicsCommon.h>

namespace molvar {

struct SweepingSettings {
  // A body whose step covers more than this share of its sweep threshold (its thinnest half extent) is
  // swept: at half of it, a thin wall's face is still the nearest way out when the step ends inside it.
  double thresholdShare = 0.5;
  // How far past the touching pose the body is moved (metres), as a share of its thinnest half extent
  // and never more than `deepest`: deep enough that the step's contact generation keeps a point for it,
  // shallow enough that a 15 mm wall is not crossed.
  double overlapShare = 0.1;
  double deepest = 0.003;
  // A surface counts only when the motion approaches it at least this steeply (cosine): a body sliding
  // fast along the ground is not stopped by the ground it slides on.
  double approach = 0.05;
};

class Sweeping {
 public:
  explicit Sweeping(SweepingSettings settings = {}) : settings_(settings) {}

  // Before a world step of `dt`: every awake dynamic body whose motion this step is long enough is swept
  // and, when it would strike something, moved up to it.
  void apply(btDiscreteDynamicsWorld& world, btScalar dt) const;

  const SweepingSettings& settings() const { return settings_; }

 private:
  void sweep(btDiscreteDynamicsWorld& world, btRigidBody& body, btScalar dt) const;

  SweepingSettings settings_;
};

}  // namespace molvar
