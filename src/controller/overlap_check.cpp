#include "controller/overlap_check.h"

#include <memory>
#include <optional>
#include <vector>

#include "controller/placement_rules.h"
#include "physics/bullet_convert.h"
#include "physics/collider.h"

namespace molvar {
namespace {

// The share of a piece's size that counts in an overlap, as in the world's own test: pieces that only
// touch do not overlap.
constexpr double kOverlapScale = 0.965;

// One piece as a collision object of its own, outside the engine world.
struct Probe {
  std::unique_ptr<btCollisionShape> shape;
  btCollisionObject object;
  btVector3 low;
  btVector3 high;

  Probe(PhysicsWorld& world, const Piece& piece) {
    std::optional<Shard> shard;
    if (piece.fragment) {
      const BodyEntry* live = world.find(piece.id);
      shard = live && live->shard ? live->shard : world.shardFor(piece);
    }
    shape = makeCollisionShape(colliderFor(piece, kOverlapScale, shard ? &*shard : nullptr));
    object.setCollisionShape(shape.get());
    object.setWorldTransform(btTransform(toBullet(piece.rotation), toBullet(piece.position)));
    shape->getAabb(object.getWorldTransform(), low, high);
  }
  Probe(const Probe&) = delete;
  Probe& operator=(const Probe&) = delete;
};

class PenetrationTest : public btCollisionWorld::ContactResultCallback {
 public:
  btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    if (point.getDistance() < 0) hit = true;
    return 0;
  }
  bool hit = false;
};

bool intersect(PhysicsWorld& world, Probe& a, Probe& b) {
  if (!TestAabbAgainstAabb2(a.low, a.high, b.low, b.high)) return false;
  PenetrationTest test;
  world.world().dynamics().contactPairTest(&a.object, &b.object, test);
  return test.hit;
}

}  // namespace

bool blockedInWorld(const PhysicsWorld& world, const Piece& piece, const std::set<std::string>& ignored) {
  return !onStage(piece.position) || world.overlaps(piece, ignored);
}

bool piecesIntersect(PhysicsWorld& world, const Piece& a, const Piece& b) {
  Probe first(world, a);
  Probe second(world, b);
  return intersect(world, first, second);
}

bool editBlocked(const PhysicsWorld& world, std::span<const Piece> pieces) {
  // The edited pieces are judged against the rest of the scene and the floor only: pieces that are
  // edited together may be put into each other (aligned onto one line, turned about one pivot).
  std::set<std::string> ids;
  for (const Piece& piece : pieces) ids.insert(piece.id);
  for (const Piece& piece : pieces) {
    if (blockedInWorld(world, piece, ids)) return true;
  }
  return false;
}

}  // namespace molvar
