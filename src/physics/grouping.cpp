// Bonded groups: which dynamic pieces move as one body, kept in step with the bonds as they are made and
// released.
#include <numeric>
#include <unordered_map>
#include <unordered_set>

#include "physics/bullet_convert.h"
#include "physics/world_core.h"

namespace molvar {
namespace {

// Union–find over places in a list of pieces.
class Components {
 public:
  explicit Components(std::size_t count) : parent_(count) { std::iota(parent_.begin(), parent_.end(), 0); }
  std::size_t root(std::size_t i) {
    while (parent_[i] != i) i = parent_[i] = parent_[parent_[i]];
    return i;
  }
  void join(std::size_t a, std::size_t b) { parent_[root(a)] = root(b); }

 private:
  std::vector<std::size_t> parent_;
};

// Puts a body back into the engine world with the motion it had outside it.
void rejoinWorld(btDiscreteDynamicsWorld& dynamics, btRigidBody& body) {
  const btVector3 linear = body.getLinearVelocity();
  const btVector3 angular = body.getAngularVelocity();
  dynamics.addRigidBody(&body);
  Steadying::forget(body);  // whatever it was before it was grouped, it has not been judged since
  body.setLinearVelocity(linear);
  body.setAngularVelocity(angular);
  body.activate(true);
}

}  // namespace

btRigidBody& WorldCore::movingBody(const BodyEntry& entry) const {
  return entry.group ? *entry.group->body : *entry.body;
}

void WorldCore::regroup(const std::vector<BodyEntry*>& touched) {
  if (deferGrouping_) {
    deferredGrouping_.insert(deferredGrouping_.end(), touched.begin(), touched.end());
    return;
  }
  const std::vector<BodyEntry*> pieces = withGroupmates(touched);
  const std::unordered_set<const BodyEntry*> changing(pieces.begin(), pieces.end());
  // Joints and the grab spring hold engine bodies, and these pieces' bodies are about to change.
  for (Connection& connection : connections_) {
    if (changing.contains(connection.first) || changing.contains(connection.second)) detachJoint(connection);
  }
  const bool grabbed = grab_ && changing.contains(grab_->entry);
  if (grabbed) letGoOfGrabbedBody();
  for (BodyEntry* entry : pieces) {
    if (entry->group) dissolve(*entry->group);
  }
  formGroups(pieces);
  for (Connection& connection : connections_) {
    if (!connection.joint) attachJoint(connection);
  }
  if (grabbed) holdGrabbedBody();
}

// The touched pieces and every piece grouped with one of them, each once, in a repeatable order.
std::vector<BodyEntry*> WorldCore::withGroupmates(const std::vector<BodyEntry*>& touched) const {
  std::vector<BodyEntry*> pieces;
  std::unordered_set<const BodyEntry*> taken;
  const auto take = [&](BodyEntry* entry) {
    if (entry->dynamic() && taken.insert(entry).second) pieces.push_back(entry);
  };
  for (BodyEntry* entry : touched) {
    if (!entry) continue;
    take(entry);
    if (entry->group) {
      for (BodyEntry* member : entry->group->members) take(member);
    }
  }
  return pieces;
}

// The members keep the motion the group gave them; their own bodies stay out of the engine world until
// formGroups decides where each goes.
void WorldCore::dissolve(RigidGroup& group) {
  copyGroupMotion(group);
  for (BodyEntry* member : group.members) member->group = nullptr;
  world_->dynamics().removeRigidBody(group.body.get());
  std::erase_if(groups_, [&group](const std::unique_ptr<RigidGroup>& g) { return g.get() == &group; });
}

// Pieces (none of them grouped, their bodies out of the world or in it) joined by bonds between dynamic
// pieces become groups; a piece left alone moves with its own body again.
void WorldCore::formGroups(const std::vector<BodyEntry*>& pieces) {
  Components components(pieces.size());
  std::unordered_map<const BodyEntry*, std::size_t> placeOf;
  for (std::size_t i = 0; i < pieces.size(); ++i) placeOf.emplace(pieces[i], i);
  for (const Connection& connection : connections_) {
    const auto a = placeOf.find(connection.first);
    const auto b = placeOf.find(connection.second);
    if (a != placeOf.end() && b != placeOf.end()) components.join(a->second, b->second);
  }
  btDiscreteDynamicsWorld& dynamics = world_->dynamics();
  std::vector<std::vector<BodyEntry*>> found(pieces.size());
  for (std::size_t i = 0; i < pieces.size(); ++i) found[components.root(i)].push_back(pieces[i]);
  for (std::vector<BodyEntry*>& members : found) {
    if (members.empty()) continue;
    if (members.size() == 1) {
      btRigidBody& own = *members.front()->body;
      if (own.getBroadphaseHandle()) {
        own.activate(true);
      } else {
        rejoinWorld(dynamics, own);
      }
      continue;
    }
    for (BodyEntry* member : members) {
      if (member->body->getBroadphaseHandle()) dynamics.removeRigidBody(member->body.get());
    }
    std::unique_ptr<RigidGroup> group = makeRigidGroup(std::move(members));
    for (BodyEntry* member : group->members) member->group = group.get();
    dynamics.addRigidBody(group->body.get());
    group->body->activate(true);
    copyGroupMotion(*group);  // each member now moves as the whole does
    groups_.push_back(std::move(group));
  }
}

// A group that sleeps does not move: once its members mirror it asleep and at rest (Bullet stills a
// sleeping body a step after it fell asleep), there is nothing to copy until it wakes.
void WorldCore::copyGroupMotions() {
  for (const std::unique_ptr<RigidGroup>& group : groups_) {
    const btRigidBody& member = *group->members.front()->body;
    const bool mirrored = member.getActivationState() == ISLAND_SLEEPING &&
                          member.getLinearVelocity().isZero() && member.getAngularVelocity().isZero();
    if (group->body->getActivationState() != ISLAND_SLEEPING || !mirrored) copyGroupMotion(*group);
  }
}

// A group that lost its pose goes back to where its members were before the step, at rest.
void WorldCore::restoreGroup(RigidGroup& group) {
  btRigidBody& body = *group.body;
  const BodyEntry& first = *group.members.front();
  const btTransform firstLast(toBullet(first.last.rot), toBullet(first.last.pos));
  body.setWorldTransform(firstLast * group.shape->getChildTransform(0).inverse());
  body.setInterpolationWorldTransform(body.getWorldTransform());
  body.setLinearVelocity(btVector3(0, 0, 0));
  body.setAngularVelocity(btVector3(0, 0, 0));
  body.activate(true);
  copyGroupMotion(group);
  for (BodyEntry* member : group.members) member->pose = member->last;
}

}  // namespace molvar
