// Whether pieces would intersect where their records put them: each as a collision object of its own,
// outside the engine world, tested pair by pair with the world's own narrow phase.
#include <memory>
#include <optional>

#include <btBulletDynamicsCommon.h>

#include "physics/bullet_convert.h"
#include "physics/world_core.h"

namespace molvar {
namespace {

// The share of a piece's size that counts in an overlap, as in the world's own test: pieces that only
// touch do not overlap.
constexpr double kOverlapScale = 0.965;

struct Probe {
  std::unique_ptr<btCollisionShape> shape;
  btCollisionObject object;
  btVector3 low;
  btVector3 high;

  Probe(WorldCore& world, const Piece& piece) {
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

}  // namespace

std::vector<std::pair<std::size_t, std::size_t>> WorldCore::intersectingPairs(std::span<const Piece> pieces) {
  std::vector<std::pair<std::size_t, std::size_t>> pairs;
  if (pieces.size() < 2) return pairs;
  std::vector<std::unique_ptr<Probe>> probes;
  probes.reserve(pieces.size());
  for (const Piece& piece : pieces) probes.push_back(std::make_unique<Probe>(*this, piece));
  for (std::size_t i = 0; i < probes.size(); ++i) {
    for (std::size_t j = i + 1; j < probes.size(); ++j) {
      Probe& a = *probes[i];
      Probe& b = *probes[j];
      if (!TestAabbAgainstAabb2(a.low, a.high, b.low, b.high)) continue;
      PenetrationTest test;
      world().dynamics().contactPairTest(&a.object, &b.object, test);
      if (test.hit) pairs.emplace_back(i, j);
    }
  }
  return pairs;
}

}  // namespace molvar
