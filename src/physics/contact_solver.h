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
//
// Stacks: sequential impulses pass a load down a column only one block per pass, and the first point of
// each face contact takes more than its share, so a tall column solved with a few passes sinks into
// itself and bends, a little more each step, until it buckles (a 20-high column of cubes leaned by 10 cm
// and went to sleep leaning; no number of passes made 30 stand). After the passes, the stack pass carries
// every stacked body on what lies below it: bodies are ranked by how many contacts separate them from
// something that does not move, and from the lowest rank up, each stacked body's contacts with the rank
// below are solved once more as if that body alone could move, to convergence. A column then holds each
// block on the one below as a floor would, without sinking or turning. The pass carries only blocks
// (box colliders) that stand on what is below them, their centre of mass over the polygon of those
// contacts, and passes friction on through the centre of mass only: a block past its support's edge, a
// post rocking on an edge, a piece balanced on a ball, a tower pushed over, all tip as before.
#pragma once

#include <vector>

#include <btBulletDynamicsCommon.h>

namespace molvar {

// One contact row of the stack pass, as only its upper body answers it: the lower holds still. The row's
// terms are copied out of Bullet's row, so that the passes read one small record per row.
struct OneSidedRow {
  btVector3 normal;  // the moving body's side of the row
  btVector3 lever;
  btVector3 turn;
  btVector3 linearStep;  // the moving body's velocity change for a unit impulse
  btScalar lower = 0;
  btScalar upper = 0;
  btScalar friction = 0;
  int contact = -1;       // for a friction row, the place of the contact row that bounds it
  btScalar inverse = 0;   // 1 / the moving body's response to a unit impulse
  btScalar response = 0;  // the moving body's response to a unit impulse
  btScalar target = 0;    // the velocity (or push velocity) the row asks for
  btScalar held = 0;      // the held body's velocity along the row, which the passes do not change
  // The row's impulse so far. It is kept apart from the row's own: the next step starts from the impulses
  // that both bodies felt, not from these.
  btScalar total = 0;
};

// Runs of the stack pass solved side by side.
inline constexpr int kTogether = 4;

// One run of the stack pass: the contact, friction and push rows between a body and one below it.
struct StackRun {
  int moving = -1;  // the solver body that moves
  btSolverBody* body = nullptr;
  std::vector<OneSidedRow> contacts;
  std::vector<OneSidedRow> friction;
  std::vector<OneSidedRow> push;
};

class ContactSolver : public btSequentialImpulseConstraintSolver {
 protected:
  void convertContacts(btPersistentManifold** manifolds, int count, const btContactSolverInfo& info) override;
  btScalar solveGroupCacheFriendlyIterations(btCollisionObject** bodies, int bodyCount,
                                             btPersistentManifold** manifolds, int manifoldCount,
                                             btTypedConstraint** constraints, int constraintCount,
                                             const btContactSolverInfo& info,
                                             btIDebugDraw* debugDrawer) override;

 private:
  void aimImpact(btSolverConstraint& contact, const btContactSolverInfo& info);
  void rankBodies();
  void carryStacks(const btContactSolverInfo& info);
  int upperLevel(int run) const;
  int movingOf(int run) const;
  // The rows of ranked run `run` into `into`; false when its moving body does not stand on what is below.
  bool gatherRun(int run, const btContactSolverInfo& info, StackRun& into);
  void carry(int count);

  std::vector<int> levels_;     // by solver body: contacts between it and what holds it up
  std::vector<int> edgeStart_;  // by solver body: where its contacts start in edges_
  std::vector<int> edges_;      // contacting solver bodies, grouped by body
  std::vector<int> queue_;      // bodies in order of level
  std::vector<int> ranked_;     // runs of contact rows between bodies of different levels: first, end
  std::vector<int> order_;      // the runs by the upper body's level
  StackRun runs_[kTogether];    // the runs being carried together
  std::vector<int> contactAt_;  // by row of a run: its place in the run's contacts, or -1
  std::vector<std::vector<btVector3>> below_;  // by solver body: its contact points with lower bodies
  std::vector<char> standing_;                 // by solver body: it stands on those points
  std::vector<btVector3> hull_;                // scratch for the support polygon
};

}  // namespace molvar
