// Steadying: lets a heap of debris come to rest.
//
// Bullet sends an island of bodies to sleep only once every one of them has stayed below its sleeping
// speeds for two seconds together. A heap of a hundred shards is one island, and at our solver iterations
// its contacts never converge: overlaps are pushed out through the bodies' velocities, shards rock and
// creep, and some body always jolts past those speeds, so the heap never sleeps. Damping alone cannot
// drain it, since the solver feeds the same jitter back in every step.
//
// Steadying judges each body over a run of steps instead. A body that touches something and stays below
// the slow limits for `patience` steps is steady; while steady it keeps that standing through the jolts of
// a shifting heap, up to the looser wake limits, and its leftover velocity is damped. An island whose
// awake bodies are all steady is put to sleep at once, as Bullet would; a struck island wakes by Bullet's
// own rules. A body that is really falling, sliding, rolling or toppling passes the slow limits within
// its first second and keeps its island awake. A steady body that a faster one strikes starts its run
// again, and one that an unsteady body leans on is not damped, so a slow push (a domino tipping onto
// the next) carries through.
//
// Only a body that its contacts hold is counted, damped or rested. In a step in which gravity sped it up
// by most of a free fall's gain (its support gave way, a bond that held it let go) or in which every
// contact bearing its load slid at the limit of its friction (a slope steeper than that friction holds),
// it is left to move as it will, its island stays awake, and after a run of such steps it is no longer
// steady at all.
#pragma once

#include <vector>

#include <btBulletDynamicsCommon.h>

namespace molvar {

struct SteadyingSettings {
  // Below these a body is slow. Shards jostled in a heap shift at up to a few centimetres a second and
  // turn to and fro; a body toppling from rest passes the spin within its first second unless its centre
  // lies within a millimetre or so of the edge.
  double slowSpeed = 0.2;  // m/s
  double slowSpin = 0.3;   // rad/s
  // A steady body stays steady below these; the rocking of shards in a heap peaks under them, and a
  // domino tipping onto the next passes them.
  double wakeSpeed = 0.8;  // m/s
  double wakeSpin = 2;     // rad/s
  // Contact points closer than this (metres) count as touching: a body in flight is never steady.
  double touchDistance = 0.005;
  // Slow steps after which a body is steady: one second.
  int patience = 60;
  // Slow steps taken back for each step between the slow and the wake limits. None: a rocking shard
  // holds its count through a jolt, while a body that keeps speeding up passes the wake limits.
  int setback = 0;
  // Share of a steady body's velocity taken away after each step.
  double damping = 0.5;
  // A step in which gravity sped a body up by more than this share of a free fall's gain did not hold it.
  double unheldShare = 0.7;
  // Nor did one in which the contacts that bore this share of its load all slid at their friction's
  // limit, less this slack (Bullet's friction stays a hair below its limit while it slides).
  double slidingShare = 0.9;
  double frictionSlack = 0.02;
  // …while it moves faster than this (m/s): at the edge of its friction yet barely moving, it is held.
  double slidingSpeed = 0.05;
  // Steps in a row not held after which a body is no longer steady: it is falling or sliding.
  int drivenSteps = 20;
  // A body stands when its centre of mass lies over the polygon of its touching points, at least this far
  // (metres) inside it. One that does not (a post on an edge, a block balanced on a ball, a shard leaning
  // in a heap) counts its run only below these and starts it again above them: a post rocking on its
  // edge passes them at every swing, a leaning shard that has stopped does not.
  double supportInset = 0.002;
  double stillSpeed = 0.1;  // m/s
  double stillSpin = 0.15;  // rad/s
};

// The run of slow steps is kept in the Bullet body itself (its collision object's second user index), so
// it follows the body whoever owns it. The same index carries the marks of the current step above the run.
class Steadying {
 public:
  explicit Steadying(SteadyingSettings settings = {}) : settings_(settings) {}

  // Before a world step: the speeds that the step is judged against.
  void sample(const btDiscreteDynamicsWorld& world);
  // After a world step, with Bullet's islands of that step: counts, damps and rests the awake bodies.
  void apply(btDiscreteDynamicsWorld& world);

  // The body's run of slow steps; it is steady at the settings' patience.
  static int slowSteps(const btCollisionObject& body);
  // Starts the body's run again, as for a body that has just come into the world.
  static void forget(btCollisionObject& body);

  const SteadyingSettings& settings() const { return settings_; }

 private:
  // The normal impulses that a body's contacts bore in a step, all of them and those that slid.
  struct Load {
    btScalar pressed = 0;
    btScalar sliding = 0;
  };

  void markContacts(btDispatcher& dispatcher);
  bool held(const btRigidBody& body, std::size_t place, const btVector3& gravity) const;
  void count(btRigidBody& body, bool loose, bool standing) const;
  // Whether the body's centre of mass lies over the polygon of its touching points in the latest step.
  bool standsOnItsContacts(const btRigidBody& body, std::size_t place);
  void restSteadyIslands(btCollisionObjectArray& objects);

  SteadyingSettings settings_;
  std::vector<btVector3> before_;                // by place in the world's objects: velocity before the step
  std::vector<Load> loads_;                      // by place: what its contacts bore in the step just taken
  std::vector<char> unheld_;                     // by place: nothing held the body in the step just taken
  std::vector<char> jointed_;                    // by place: a joint holds the body
  std::vector<std::vector<btVector3>> touches_;  // by place: its touching contact points in the step
  mutable std::vector<btVector3> hull_;          // scratch for the support polygon
  std::vector<char> unsteadyIslands_;            // by island tag: holds an awake body not yet steady
};

}  // namespace molvar
