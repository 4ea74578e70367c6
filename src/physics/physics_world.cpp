// Building and replacing the engine world, and the bodies of the live pieces.
#include "physics/world_core.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "physics/bullet_convert.h"
#include "scene/catalogue.h"
#include "scene/pieces.h"

namespace molvar {
namespace {

constexpr double kLinearDamping = 0.06;
constexpr double kAngularDamping = 0.15;

// Bullet makes a body of mass 0 static, so even a vanishing piece keeps a little mass.
constexpr double kLeastMass = 0.001;

// A body at rest below these speeds (m/s, rad/s) for Bullet's deactivation time falls asleep. They are
// well below Bullet's defaults so that slow rolling and sliding carry on.
constexpr double kLinearSleepSpeed = 0.12;
constexpr double kAngularSleepSpeed = 0.15;

// Continuous collision: a body that moves more than its thinnest half extent in one step is swept as a
// sphere a little smaller than that, so a fast piece cannot pass through a thin one.
constexpr double kSweptSphereShare = 0.6;

// What `overlaps` shrinks a piece to, so that pieces which merely touch do not count.
constexpr double kOverlapScale = 0.965;

// Smaller extents (metres) would give Bullet a shape without volume to collide with.
constexpr double kLeastExtent = 0.001;

// A rotation shorter than this has no direction left to normalise.
constexpr double kLeastRotationLength = 1e-9;

// Each component within ±limit, and rest for one that is not a number.
Vec3 withinSpeedLimit(const Vec3& v, double limit) {
  const auto held = [limit](double x) { return std::isfinite(x) ? clamp(x, -limit, limit) : 0.0; };
  return {held(v.x), held(v.y), held(v.z)};
}

// A position inside the stage box, a unit rotation, a solid size and velocities a document can hold,
// whatever the caller handed in.
void keepOnStage(Piece& piece) {
  piece.linear = withinSpeedLimit(piece.linear, kLinearLimit);
  piece.angular = withinSpeedLimit(piece.angular, kAngularLimit);
  for (double* extent : {&piece.size.x, &piece.size.y, &piece.size.z}) {
    if (!std::isfinite(*extent) || *extent < kLeastExtent) *extent = kLeastExtent;
  }
  for (double* axis : {&piece.position.x, &piece.position.y, &piece.position.z}) {
    *axis = std::isfinite(*axis) ? clamp(*axis, -kStageLimit, kStageLimit) : 0;
  }
  Quat& q = piece.rotation;
  const double length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  if (!std::isfinite(length) || length < kLeastRotationLength) {
    q = Quat{};
  } else {
    q = {q.x / length, q.y / length, q.z / length, q.w / length};
  }
}

double thinnestHalfExtent(const btCollisionShape& shape) {
  btVector3 low;
  btVector3 high;
  shape.getAabb(btTransform::getIdentity(), low, high);
  const btVector3 half = (high - low) / 2;
  return std::min({half.x(), half.y(), half.z()});
}

std::unique_ptr<btRigidBody> makeBody(const Piece& piece, btCollisionShape& shape, double volume) {
  const MaterialProperties& material = materialTable(piece.material);
  const bool dynamic = piece.kind == BodyKind::dynamic;
  const double mass = dynamic ? std::max(kLeastMass, volume * material.density) : 0;
  btVector3 inertia(0, 0, 0);
  if (dynamic) shape.calculateLocalInertia(static_cast<btScalar>(mass), inertia);

  btRigidBody::btRigidBodyConstructionInfo info(static_cast<btScalar>(mass), nullptr, &shape, inertia);
  info.m_startWorldTransform = btTransform(toBullet(piece.rotation), toBullet(piece.position));
  info.m_friction = static_cast<btScalar>(material.friction);
  info.m_restitution = static_cast<btScalar>(material.rebound);
  info.m_linearDamping = static_cast<btScalar>(kLinearDamping);
  info.m_angularDamping = static_cast<btScalar>(kAngularDamping);
  info.m_linearSleepingThreshold = static_cast<btScalar>(kLinearSleepSpeed);
  info.m_angularSleepingThreshold = static_cast<btScalar>(kAngularSleepSpeed);
  auto body = std::make_unique<btRigidBody>(info);

  if (dynamic) {
    const double thinnest = thinnestHalfExtent(shape);
    body->setCcdMotionThreshold(static_cast<btScalar>(thinnest));
    body->setCcdSweptSphereRadius(static_cast<btScalar>(thinnest * kSweptSphereShare));
  } else if (piece.kind == BodyKind::kinematic) {
    body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
  }
  return body;
}

// Velocities and sleep once the body is in the world (adding it would otherwise reset them).
void startMotion(btRigidBody& body, const Piece& piece) {
  switch (piece.kind) {
    case BodyKind::dynamic:
      body.setLinearVelocity(toBullet(piece.linear));
      body.setAngularVelocity(toBullet(piece.angular));
      body.forceActivationState(piece.sleeping.value_or(false) ? ISLAND_SLEEPING : ACTIVE_TAG);
      break;
    case BodyKind::kinematic:  // falls asleep like a fixed body, since nothing drives it
    case BodyKind::fixed: break;
  }
}

bool asleep(const BodyEntry& entry) {
  switch (entry.data.kind) {
    case BodyKind::dynamic: return entry.body->getActivationState() == ISLAND_SLEEPING;
    case BodyKind::fixed: return true;  // it never moves
    case BodyKind::kinematic: return false;
  }
  return false;
}

// Finds whether a placed shape penetrates the ground or a body that is not excluded.
class OverlapTest : public btCollisionWorld::ContactResultCallback {
 public:
  OverlapTest(const btCollisionObject& probe, const std::unordered_map<ColliderHandle, BodyEntry*>& colliders,
              const std::set<std::string>& excluded)
      : probe_(probe), colliders_(colliders), excluded_(excluded) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return !hit && static_cast<const btCollisionObject*>(proxy->m_clientObject) != &probe_;
  }

  // A bonded group is one engine object: whether it counts is decided by the member that was touched.
  btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* first, int, int firstChild,
                           const btCollisionObjectWrapper* second, int, int secondChild) override {
    const bool probeFirst = first->getCollisionObject() == &probe_;
    const btCollisionObject& other = *(probeFirst ? second : first)->getCollisionObject();
    const ColliderHandle handle = colliderHandle(other, probeFirst ? secondChild : firstChild);
    if (point.getDistance() < 0 && counts(handle)) hit = true;
    return 0;
  }

  bool hit = false;

 private:
  bool counts(ColliderHandle handle) const {
    if (handle == kGroundHandle) return true;
    const auto found = colliders_.find(handle);
    return found != colliders_.end() && !excluded_.contains(found->second->data.id);
  }

  const btCollisionObject& probe_;
  const std::unordered_map<ColliderHandle, BodyEntry*>& colliders_;
  const std::set<std::string>& excluded_;
};

}  // namespace

namespace {

// The listener of a world that nobody listens to.
PhysicsListener& silent() {
  static PhysicsListener nobody;
  return nobody;
}

}  // namespace

void PhysicsListener::added(const Piece&, const Pose&, const std::optional<Shard>&) {}
void PhysicsListener::removed(const std::string&) {}
void PhysicsListener::impact(const ImpactEvent&) {}
void PhysicsListener::fault() {}

WorldCore::WorldCore(const PhysicsWorld& face)
    : face_(face), world_(makeWorld(kDefaultGravity)), listener_(&silent()) {
  settings_.gravity = -world_->dynamics().getGravity().y();
}

void WorldCore::listen(PhysicsListener* listener) { listener_ = listener ? listener : &silent(); }

void WorldCore::announce() const {
  for (const BodyEntry& entry : entries_) listener_->added(entry.data, entry.pose, entry.shard);
}

void WorldCore::configure(PhysicsSettings settings) {
  const double gravity = settings.gravity;
  settings.gravity = settings_.gravity;
  settings_ = std::move(settings);
  if (gravity != settings_.gravity) setGravity(gravity);
}

WorldCore::~WorldCore() {
  if (world_) dispose();
}

std::unique_ptr<EngineWorld> WorldCore::makeWorld(double g) { return std::make_unique<EngineWorld>(g); }

void WorldCore::setGravity(double g) {
  const Quiet quiet = tell([&] { return WorldChange{.kind = WorldChange::Kind::setGravity, .value = g}; });
  const double clamped = clamp(g, kLeastGravity, kGreatestGravity);
  world_->dynamics().setGravity(btVector3(0, static_cast<btScalar>(-clamped), 0));
  settings_.gravity = -world_->dynamics().getGravity().y();
  for (BodyEntry& entry : entries_) {
    if (entry.dynamic()) movingBody(entry).activate(true);
  }
}

std::size_t WorldCore::dynamicCount() const {
  std::size_t count = 0;
  for (const BodyEntry& entry : entries_) count += entry.dynamic() ? 1 : 0;
  return count;
}

std::optional<Shard> WorldCore::shardFor(const Piece& piece) {
  if (!piece.fragment) return std::nullopt;
  const Fragment& fragment = *piece.fragment;
  auto cut = shards_.find(fragment.source);
  if (cut == shards_.end()) {
    cut = shards_
              .emplace(fragment.source,
                       fractureShards(fragment.source, fragment.shape, fragment.size, piece.material))
              .first;
  }
  const Shard* cell = cutCell(cut->second, fragment.index);
  if (!cell) return std::nullopt;
  return *cell;
}

ColliderShape WorldCore::colliderFor(const Piece& piece, double scale, const Shard* shard) const {
  return molvar::colliderFor(piece, scale, shard);
}

BodyEntry* WorldCore::add(Piece piece) {
  const Quiet quiet = tell([&] { return WorldChange{.kind = WorldChange::Kind::add, .pieces = {piece}}; });
  if (entries_.size() >= pieceLimit || entries_.contains(piece.id)) return nullptr;
  keepOnStage(piece);
  std::optional<Shard> shard = shardFor(piece);
  const ColliderShape shape = colliderFor(piece, 1, shard ? &*shard : nullptr);

  auto entry = std::make_unique<BodyEntry>();
  entry->collider = makeCollisionShape(shape);
  entry->body = makeBody(piece, *entry->collider, colliderVolume(shape));
  entry->handle = nextHandle_++;
  entry->body->setUserIndex(entry->handle);
  entry->collider->setUserIndex(entry->handle);  // names it as a child of a bonded group's body
  world_->dynamics().addRigidBody(entry->body.get());
  startMotion(*entry->body, piece);

  // The pose as the engine holds it (in single precision), so that a body at rest keeps pose == last.
  const btTransform& start = entry->body->getWorldTransform();
  entry->pose = {fromBullet(start.getOrigin()), fromBullet(start.getRotation())};
  entry->last = entry->pose;
  entry->shard = std::move(shard);
  entry->immunity = steps_ + kImmunitySteps;
  entry->speed = piece.linear;
  entry->data = std::move(piece);

  BodyEntry& stored = entries_.insert(std::move(entry));
  colliders_.emplace(stored.handle, &stored);
  listener_->added(stored.data, stored.pose, stored.shard);
  return &stored;
}

bool WorldCore::overlaps(const Piece& piece, const std::set<std::string>& excluded) const {
  Piece placed = piece;
  keepOnStage(placed);
  std::optional<Shard> shard;
  if (placed.fragment) {
    // The cache is not filled by a mere question; an uncached cut is made for this test only.
    const auto cut = shards_.find(placed.fragment->source);
    const std::vector<Shard> cells = cut != shards_.end()
                                         ? cut->second
                                         : fractureShards(placed.fragment->source, placed.fragment->shape,
                                                          placed.fragment->size, placed.material);
    if (const Shard* cell = cutCell(cells, placed.fragment->index)) shard = *cell;
  }
  const std::unique_ptr<btCollisionShape> shape =
      makeCollisionShape(colliderFor(placed, kOverlapScale, shard ? &*shard : nullptr));
  btCollisionObject probe;
  probe.setCollisionShape(shape.get());
  probe.setWorldTransform(btTransform(toBullet(placed.rotation), toBullet(placed.position)));
  OverlapTest test(probe, colliders_, excluded);
  // contactTest is not const in Bullet, though it changes nothing that the world keeps.
  const_cast<btDiscreteDynamicsWorld&>(world_->dynamics()).contactTest(&probe, test);
  return test.hit;
}

void WorldCore::remove(const std::string& id) {
  const Quiet quiet = tell([&] { return WorldChange{.kind = WorldChange::Kind::remove, .id = id}; });
  BodyEntry* entry = entries_.find(id);
  if (!entry) return;
  const std::string removedId = id;  // `id` may be the entry's own
  if (grab_ && grab_->entry == entry) endGrab();
  releaseBonds(removedId);
  colliders_.erase(entry->handle);
  std::unique_ptr<BodyEntry> taken = entries_.take(removedId);
  world_->wakeTouching(*taken->body);
  world_->dynamics().removeRigidBody(taken->body.get());
  taken.reset();
  listener_->removed(removedId);
}

void WorldCore::clearDebris() {
  const Quiet quiet = tell([] { return WorldChange{.kind = WorldChange::Kind::clearDebris}; });
  std::vector<std::string> debris;
  for (const BodyEntry& entry : entries_) {
    if (entry.data.fragment) debris.push_back(entry.data.id);
  }
  for (const std::string& id : debris) remove(id);
  disposeShards();
}

void WorldCore::disposeShards() {
  const Quiet quiet = tell([] { return WorldChange{.kind = WorldChange::Kind::disposeShards}; });
  shards_.clear();
}

Piece WorldCore::read(const BodyEntry& entry) const {
  Piece piece = entry.data;
  const btRigidBody& body = *entry.body;
  piece.position = fromBullet(body.getWorldTransform().getOrigin());
  piece.rotation = fromBullet(body.getWorldTransform().getRotation());
  // As a document records them: a velocity lost to the engine reads as rest until the pose guard of the
  // next step judges the body.
  piece.linear = withinSpeedLimit(fromBullet(body.getLinearVelocity()), kLinearLimit);
  piece.angular = withinSpeedLimit(fromBullet(body.getAngularVelocity()), kAngularLimit);
  piece.sleeping = asleep(entry);
  return piece;
}

std::vector<Piece> WorldCore::snapshot() const {
  std::vector<Piece> pieces;
  pieces.reserve(entries_.size());
  for (const BodyEntry& entry : entries_) pieces.push_back(read(entry));
  return pieces;
}

void WorldCore::replaceWorld(const std::vector<Piece>& pieces, const std::vector<Bond>& bonds, double g) {
  const Quiet quiet = tell([&] {
    return WorldChange{.kind = WorldChange::Kind::replaceWorld, .pieces = pieces, .bonds = bonds, .value = g};
  });
  endGrab();
  for (const std::string& id : entries_.ids()) listener_->removed(id);
  releaseEngineObjects();
  disposeShards();
  queue_.clear();
  world_ = makeWorld(g);
  settings_.gravity = -world_->dynamics().getGravity().y();
  steps_ = 0;
  time_ = 0;
  left_ = 0;
  contacts_.clear();
  settings_.wind = {0, 0, 0};
  settings_.playing = false;
  for (const Piece& piece : pieces) add(piece);
  // A bond whose pieces were refused, or that repeats a pair, is skipped. The groups are formed once all
  // bonds are in.
  deferGrouping_ = true;
  for (const Bond& bond : bonds) connect(bond);
  deferGrouping_ = false;
  regroup(std::exchange(deferredGrouping_, {}));
}

void WorldCore::resumeClock(double time, long long steps) {
  const Quiet quiet = tell(
      [&] { return WorldChange{.kind = WorldChange::Kind::resumeClock, .value = time, .steps = steps}; });
  time_ = std::max(0.0, time);
  steps_ = std::max(0LL, steps);
  left_ = 0;
}

void WorldCore::endGrab() {
  const Quiet quiet = tell([] { return WorldChange{.kind = WorldChange::Kind::endGrab}; });
  if (!grab_) return;
  btDiscreteDynamicsWorld& dynamics = world_->dynamics();
  if (grab_->joint) dynamics.removeConstraint(grab_->joint.get());
  if (grab_->anchor) dynamics.removeRigidBody(grab_->anchor.get());
  if (grab_->entry) movingBody(*grab_->entry).activate(true);
  grab_.reset();
}

void WorldCore::dispose() {
  if (!world_) return;
  const Quiet quiet(*this);
  endGrab();
  disposeShards();
  queue_.clear();
  releaseEngineObjects();
  world_.reset();
}

// Takes every joint and body out of the engine world and drops the entries, without callbacks.
void WorldCore::releaseEngineObjects() {
  btDiscreteDynamicsWorld& dynamics = world_->dynamics();
  for (Connection& connection : connections_) {
    if (connection.joint) dynamics.removeConstraint(connection.joint.get());
  }
  connections_.clear();
  for (const std::unique_ptr<RigidGroup>& group : groups_) dynamics.removeRigidBody(group->body.get());
  groups_.clear();
  colliders_.clear();
  for (auto& entry : entries_.release()) {
    if (entry->body->getBroadphaseHandle()) dynamics.removeRigidBody(entry->body.get());
  }
}

}  // namespace molvar
