// The Bullet world of one scene: its collision pipeline, solver, gravity and ground, owned together and
// released together. Rebuilding it from scratch is what makes a scene replay bit for bit.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "physics/contact_solver.h"
#include "physics/steadying.h"
#include "physics/step_length.h"
#include "physics/sweeping.h"

namespace molvar {

// Names a collider in contact reports; stored as the Bullet object's user index.
using ColliderHandle = int;
inline constexpr ColliderHandle kGroundHandle = 0;
// The user index of a bonded group's body, whose colliders are named by its compound's children.
inline constexpr ColliderHandle kGroupHandle = -1;

// Solver passes per step. A scene whose awake bodies fit the step's budget of body passes gets more
// of them, up to kMostSolverIterations: heaps and stacks of a few dozen pieces converge, while a crowd of
// awake bodies costs what eight passes over 240 bodies cost, and a larger crowd no fewer than
// kLeastSolverIterations each (stacked blocks are carried by the stack pass, whatever the count).
inline constexpr int kSolverIterations = 8;
inline constexpr int kLeastSolverIterations = 6;
inline constexpr int kMostSolverIterations = 16;
inline constexpr int kSolverBodyPasses = kSolverIterations * 240;

// The ground: a static slab whose top face is the plane y = 0.
inline constexpr double kGroundHalfWidth = 250;
inline constexpr double kGroundHalfThickness = 0.35;
inline constexpr double kGroundFriction = 0.9;
inline constexpr double kGroundRestitution = 0;

// The total contact force over a step (scene mass × m/s²) above which a collider wants its contacts
// reported; a pair is reported above the lower of its two colliders' values, so a piece's ground contact
// is judged by the ground's threshold.
inline constexpr double kGroundReportThreshold = 18;
inline constexpr double kPieceReportThreshold = 22;

// One touching collider pair whose total contact force over the latest step exceeded its threshold.
struct ContactReport {
  ColliderHandle first = kGroundHandle;
  ColliderHandle second = kGroundHandle;
  double force = 0;
  // The pair's latest solver contact: the first point of its last manifold, midway between the surfaces.
  btVector3 point{0, 0, 0};
};

class EngineWorld {
 public:
  explicit EngineWorld(double gravity);
  ~EngineWorld();
  EngineWorld(const EngineWorld&) = delete;
  EngineWorld& operator=(const EngineWorld&) = delete;

  btDiscreteDynamicsWorld& dynamics() { return *dynamics_; }
  const btDiscreteDynamicsWorld& dynamics() const { return *dynamics_; }
  const btCollisionObject& ground() const { return *ground_; }
  const Steadying& steadying() const { return steadying_; }

  // One fixed step of kStepLength.
  void step();
  // Wakes every body that touches this one (or nearly: whose bounds overlap its own), before it leaves the
  // world: what rested on it must fall.
  void wakeTouching(const btCollisionObject& body);
  // Whether any body that can move is awake (kinematic bodies included).
  bool anythingAwake() const;
  // Solver passes for a step with this many awake dynamic bodies.
  static int solverIterationsFor(int awakeBodies);

  // The pairs whose contact force over the latest step exceeds their threshold, in Bullet's manifold
  // order. Only manifolds that the solver worked on this step count: a resting manifold of sleeping
  // bodies keeps the impulses of the step in which they fell asleep.
  void collectReports(std::vector<ContactReport>& queue);

 private:
  void restSleepers();
  int awakeDynamicBodies() const;

  // Declared in construction order; released in reverse, the world before what it uses.
  std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btBroadphaseInterface> broadphase_;
  std::unique_ptr<ContactSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> dynamics_;
  std::unique_ptr<btBoxShape> groundShape_;
  std::unique_ptr<btCollisionObject> ground_;
  std::vector<std::pair<std::uint64_t, std::size_t>> pairScratch_;  // pair key, place in the queue
  Steadying steadying_;
  Sweeping sweeping_;
};

// The report threshold of one collider.
double reportThreshold(ColliderHandle collider);

// The collider that a contact touched on an engine object: the object's own, or for a bonded group the
// member collider that is the compound's child `child` (the contact point's index on that side).
ColliderHandle colliderHandle(const btCollisionObject& object, int child);
// The two colliders of a manifold with at least one contact point, in the manifold's body order.
std::pair<ColliderHandle, ColliderHandle> colliderPair(const btPersistentManifold& manifold);

}  // namespace molvar
