// The physics world's record of one live piece, and the insertion-ordered table of them.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "fracture/cell_fracture.h"
#include "physics/engine_world.h"
#include "scene/document.h"
#include "scene/pose.h"

namespace molvar {

struct RigidGroup;

struct BodyEntry {
  // The piece as it was added. Its pose, velocities and sleep flag are those of that moment; `read` gives
  // the current ones.
  Piece data;
  // The piece's own body. While the piece is bonded into a group it is out of the engine world and only
  // mirrors where the group carries it; forces go to `movingBody` of the PhysicsWorld.
  std::unique_ptr<btRigidBody> body;
  RigidGroup* group = nullptr;  // the bonded group the piece moves with, owned by the PhysicsWorld
  std::unique_ptr<btCollisionShape> collider;
  ColliderHandle handle = kGroundHandle;  // names `collider` in contact reports
  Pose pose;                              // after the latest step
  Pose last;                              // before the latest step; drawing interpolates from here to `pose`
  std::optional<Shard> shard;             // the cut cell whose geometry a shard piece has
  long long immunity = 0;  // contacts may damage the body once the world's step count reaches this
  Vec3 speed{0, 0, 0};     // linear velocity at the start of the latest step, before the engine stepped

  bool dynamic() const { return data.kind == BodyKind::dynamic; }

  ~BodyEntry() {
    // Bullet's body refers to its shape, so the body goes first.
    body.reset();
    collider.reset();
  }
};

// Piece id → BodyEntry, iterated in insertion order. Entries keep their address while they live.
class EntryMap {
 public:
  using List = std::vector<std::unique_ptr<BodyEntry>>;

  std::size_t size() const { return order_.size(); }
  bool empty() const { return order_.empty(); }
  bool contains(const std::string& id) const { return byId_.contains(id); }

  BodyEntry* find(const std::string& id) const {
    const auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : it->second;
  }

  BodyEntry& insert(std::unique_ptr<BodyEntry> entry) {
    BodyEntry& stored = *entry;
    byId_.emplace(stored.data.id, &stored);
    order_.push_back(std::move(entry));
    return stored;
  }

  // The entry taken out, or nothing when no entry has the id.
  std::unique_ptr<BodyEntry> take(const std::string& id) {
    if (byId_.erase(id) == 0) return nullptr;
    for (auto it = order_.begin(); it != order_.end(); ++it) {
      if ((*it)->data.id != id) continue;
      std::unique_ptr<BodyEntry> taken = std::move(*it);
      order_.erase(it);
      return taken;
    }
    return nullptr;
  }

  std::vector<std::string> ids() const {
    std::vector<std::string> result;
    result.reserve(order_.size());
    for (const auto& entry : order_) result.push_back(entry->data.id);
    return result;
  }

  // Iterates the entries themselves (BodyEntry&), in insertion order.
  class Iterator {
   public:
    explicit Iterator(List::const_iterator at) : at_(at) {}
    BodyEntry& operator*() const { return **at_; }
    BodyEntry* operator->() const { return at_->get(); }
    Iterator& operator++() {
      ++at_;
      return *this;
    }
    bool operator==(const Iterator&) const = default;

   private:
    List::const_iterator at_;
  };
  Iterator begin() const { return Iterator(order_.begin()); }
  Iterator end() const { return Iterator(order_.end()); }

  List release() {
    byId_.clear();
    return std::exchange(order_, {});
  }

 private:
  List order_;
  std::unordered_map<std::string, BodyEntry*> byId_;
};

}  // namespace molvar
