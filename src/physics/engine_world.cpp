#include "physics/engine_world.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "physics/body_entry.h"
#include "physics/box_contacts.h"
#include "physics/rigid_group.h"

namespace molvar {
namespace {

// Bullet multiplies the two colliders' coefficients; the sandbox's materials are tuned for their mean.
btScalar averageFriction(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getFriction() + b->getFriction()) / 2;
}

btScalar averageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getRestitution() + b->getRestitution()) / 2;
}

// A bonded group is one engine object of several materials: its contacts take the friction and rebound
// of the member they touch, not the group's mean.
const btCollisionObject& materialObject(const btCollisionObjectWrapper& side, int child) {
  const btCollisionObject& object = *side.getCollisionObject();
  if (object.getUserIndex() != kGroupHandle) return object;
  const BodyEntry* member = memberAt(*static_cast<const RigidGroup*>(object.getUserPointer()), child);
  return member ? *member->body : object;
}

bool combineGroupMaterials(btManifoldPoint& point, const btCollisionObjectWrapper* first, int, int firstChild,
                           const btCollisionObjectWrapper* second, int, int secondChild) {
  const btCollisionObject& a = materialObject(*first, firstChild);
  const btCollisionObject& b = materialObject(*second, secondChild);
  point.m_combinedFriction = averageFriction(&a, &b);
  point.m_combinedRestitution = averageRestitution(&a, &b);
  return true;
}

// The combine rules are process-wide in Bullet; every Molvar world uses the same ones.
void installAveragingRules() {
  gCalculateCombinedFrictionCallback = &averageFriction;
  gCalculateCombinedRestitutionCallback = &averageRestitution;
  gContactAddedCallback = &combineGroupMaterials;
}

// Bullet keeps the contacts it predicts for fast bodies until the next step and does not release them when
// its world goes; once they outnumber the dispatcher's pool they sit on the heap and would leak with every
// world that a scene load or an undo replaces.
class DynamicsWorld final : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
  ~DynamicsWorld() override { releasePredictiveContacts(); }
};

bool solvedThisStep(const btCollisionObject& object) {
  return !object.isStaticOrKinematicObject() && object.isActive();
}

}  // namespace

EngineWorld::EngineWorld(double gravity)
    : configuration_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(configuration_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<ContactSolver>()),
      dynamics_(std::make_unique<DynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                configuration_.get())),
      groundShape_(
          std::make_unique<btBoxShape>(btVector3(kGroundHalfWidth, kGroundHalfThickness, kGroundHalfWidth))),
      ground_(std::make_unique<btCollisionObject>()) {
  installAveragingRules();
  // Boxes meet across a small gap (box_contacts.h); the dispatcher keeps only a pointer to the maker.
  static BoxContactAlgorithm::CreateFunc boxContacts;
  dispatcher_->registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &boxContacts);
  // Sleeping bodies do not move, so their bounds need no refresh every step; whoever moves a body by hand
  // refreshes its bounds (updateSingleAabb).
  dynamics_->setForceUpdateAllAabbs(false);
  dynamics_->setGravity(btVector3(0, static_cast<btScalar>(-gravity), 0));
  dynamics_->getSolverInfo().m_numIterations = kSolverIterations;
  // Friction along two directions per contact point holds resting stacks against the slow sideways creep
  // that a single friction direction lets through.
  dynamics_->getSolverInfo().m_solverMode |= SOLVER_USE_2_FRICTION_DIRECTIONS;

  // Pieces whose shapes carry their faces (boxes, ramps) touch face against face: separating axes, then
  // the touching faces clipped against each other, so a block on a ramp rests on its whole face.
  dynamics_->getDispatchInfo().m_enableSatConvex = true;
  // Fast bodies are swept by our own pass before each step (sweeping.h); Bullet's continuous collision
  // would stop them short of what they hit.
  dynamics_->getDispatchInfo().m_useContinuous = false;
  groundShape_->initializePolyhedralFeatures();
  ground_->setCollisionShape(groundShape_.get());
  ground_->setWorldTransform(
      btTransform(btQuaternion::getIdentity(), btVector3(0, -kGroundHalfThickness, 0)));
  ground_->setFriction(kGroundFriction);
  ground_->setRestitution(kGroundRestitution);
  ground_->setUserIndex(kGroundHandle);
  dynamics_->addCollisionObject(ground_.get());
}

EngineWorld::~EngineWorld() {
  // Whatever the owner left in the world goes with it; only the ground is ours to take out.
  dynamics_->removeCollisionObject(ground_.get());
}

void EngineWorld::step() {
  // A world in which nothing is awake has nothing to simulate, yet Bullet would still walk every
  // touching pair and island; a resting scene then costs next to nothing.
  if (!anythingAwake()) {
    restSleepers();
    return;
  }
  dynamics_->getSolverInfo().m_numIterations = solverIterationsFor(awakeDynamicBodies());
  steadying_.sample(*dynamics_);
  sweeping_.apply(*dynamics_, static_cast<btScalar>(kStepLength));
  // With no substeps Bullet takes exactly one step of the given length and does no interpolation of its own.
  dynamics_->stepSimulation(static_cast<btScalar>(kStepLength), 0, static_cast<btScalar>(kStepLength));
  // A heap that Bullet's own sleeping rule would keep awake for ever is sent to sleep here.
  steadying_.apply(*dynamics_);
}

// What Bullet's own step does to sleeping bodies: they hold still, whatever velocity they were given.
void EngineWorld::restSleepers() {
  const btCollisionObjectArray& objects = dynamics_->getCollisionObjectArray();
  for (int i = 0; i < objects.size(); ++i) {
    btRigidBody* body = btRigidBody::upcast(objects[i]);
    if (body && !body->isStaticOrKinematicObject() && body->getActivationState() == ISLAND_SLEEPING) {
      body->setLinearVelocity(btVector3(0, 0, 0));
      body->setAngularVelocity(btVector3(0, 0, 0));
    }
  }
}

// By the broadphase's pairs, which Bullet drops as bodies leave: a manifold may still name a body that was
// removed earlier in the same step (its continuous-collision contacts last until the next step).
void EngineWorld::wakeTouching(const btCollisionObject& body) {
  const btBroadphaseProxy* own = body.getBroadphaseHandle();
  if (!own) return;
  const btBroadphasePairArray& pairs = broadphase_->getOverlappingPairCache()->getOverlappingPairArray();
  for (int i = 0; i < pairs.size(); ++i) {
    const btBroadphasePair& pair = pairs[i];
    const btBroadphaseProxy* other = pair.m_pProxy0 == own ? pair.m_pProxy1 : nullptr;
    if (pair.m_pProxy1 == own) other = pair.m_pProxy0;
    if (!other) continue;
    auto& object = *static_cast<btCollisionObject*>(other->m_clientObject);
    if (!object.isStaticObject()) object.activate(true);
  }
}

int EngineWorld::solverIterationsFor(int awakeBodies) {
  if (awakeBodies <= 0) return kMostSolverIterations;
  return std::clamp(kSolverBodyPasses / awakeBodies, kLeastSolverIterations, kMostSolverIterations);
}

int EngineWorld::awakeDynamicBodies() const {
  int awake = 0;
  const btCollisionObjectArray& objects = dynamics_->getCollisionObjectArray();
  for (int i = 0; i < objects.size(); ++i) {
    if (!objects[i]->isStaticOrKinematicObject() && objects[i]->isActive()) ++awake;
  }
  return awake;
}

bool EngineWorld::anythingAwake() const {
  const btCollisionObjectArray& objects = dynamics_->getCollisionObjectArray();
  for (int i = 0; i < objects.size(); ++i) {
    if (!objects[i]->isStaticObject() && objects[i]->isActive()) return true;
  }
  return false;
}

void EngineWorld::collectReports(std::vector<ContactReport>& queue) {
  const std::size_t firstNew = queue.size();
  pairScratch_.clear();
  const int count = dispatcher_->getNumManifolds();
  for (int i = 0; i < count; ++i) {
    const btPersistentManifold* manifold = dispatcher_->getManifoldByIndexInternal(i);
    if (manifold->getNumContacts() == 0) continue;
    const btCollisionObject& a = *manifold->getBody0();
    const btCollisionObject& b = *manifold->getBody1();
    if (!solvedThisStep(a) && !solvedThisStep(b)) continue;
    double impulse = 0;
    for (int p = 0; p < manifold->getNumContacts(); ++p) {
      impulse += manifold->getContactPoint(p).getAppliedImpulse();
    }
    const auto [first, second] = colliderPair(*manifold);
    const auto low = static_cast<std::uint32_t>(std::min(first, second));
    const auto high = static_cast<std::uint32_t>(std::max(first, second));
    pairScratch_.push_back({(std::uint64_t{low} << 32) | high, queue.size()});
    const btManifoldPoint& contact = manifold->getContactPoint(0);
    const btVector3 point = (contact.getPositionWorldOnA() + contact.getPositionWorldOnB()) * btScalar(0.5);
    queue.push_back({first, second, impulse / kStepLength, point});
  }
  // A pair may have several manifolds: their forces add up in the pair's first place, and the later
  // places are marked for dropping. Sorting keys keeps this cheap without a map per step.
  constexpr double kMerged = -1;
  std::sort(pairScratch_.begin(), pairScratch_.end());
  for (std::size_t i = 1; i < pairScratch_.size(); ++i) {
    std::size_t first = i - 1;
    while (i < pairScratch_.size() && pairScratch_[i].first == pairScratch_[first].first) {
      ContactReport& kept = queue[pairScratch_[first].second];
      kept.force += queue[pairScratch_[i].second].force;
      kept.point = queue[pairScratch_[i].second].point;  // a later manifold's contact is the latest
      queue[pairScratch_[i].second].force = kMerged;
      ++i;
    }
  }
  // Drop merged places and the pairs below their threshold, keeping the order of the rest.
  std::size_t kept = firstNew;
  for (std::size_t i = firstNew; i < queue.size(); ++i) {
    const ContactReport& report = queue[i];
    const double threshold = std::min(reportThreshold(report.first), reportThreshold(report.second));
    if (report.force != kMerged && report.force > threshold) queue[kept++] = report;
  }
  queue.resize(kept);
}

double reportThreshold(ColliderHandle collider) {
  return collider == kGroundHandle ? kGroundReportThreshold : kPieceReportThreshold;
}

ColliderHandle colliderHandle(const btCollisionObject& object, int child) {
  if (object.getUserIndex() != kGroupHandle) return object.getUserIndex();
  const auto& shape = static_cast<const btCompoundShape&>(*object.getCollisionShape());
  if (child < 0 || child >= shape.getNumChildShapes()) return kGroupHandle;
  return shape.getChildShape(child)->getUserIndex();
}

// A group's manifold belongs to one of its children (Bullet keeps a manifold per child pair), so its
// first point names the colliders of all its points.
std::pair<ColliderHandle, ColliderHandle> colliderPair(const btPersistentManifold& manifold) {
  const btManifoldPoint& point = manifold.getContactPoint(0);
  return {colliderHandle(*manifold.getBody0(), point.m_index0),
          colliderHandle(*manifold.getBody1(), point.m_index1)};
}

}  // namespace molvar
