// Impacts, damage and splitting: the contact reports of a step judged body by body, the strongest
// impacts handled (bonds snap, pieces split, events raised), and the impact tool's strike.
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "physics/bullet_convert.h"
#include "physics/world_core.h"
#include "scene/pieces.h"
#include "scene/vector_math.h"

namespace molvar {
namespace {

Vec3 unitOrZero(const Vec3& v) {
  const double length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  if (!std::isfinite(length) || length <= 0) return {0, 0, 0};
  return v / length;
}

double bodyMass(const BodyEntry& entry) {
  if (!entry.dynamic()) return kNonDynamicMass;
  const btScalar inverse = entry.body->getInvMass();
  return inverse > 0 ? 1.0 / inverse : kNonDynamicMass;
}

// One shard piece of a broken piece: everything of the piece but what makes it a new, unbreakable cell.
Piece shardPiece(const Piece& source, std::string id, int index, const Shard& shard,
                 const ShardLaunch& launch) {
  Piece piece = source;
  piece.id = std::move(id);
  piece.name = "";
  piece.fragment = Fragment{source.id, index, source.shape, source.size};
  piece.size = shard.size;
  piece.position = launch.position;
  piece.linear = launch.velocity;
  piece.angular = source.angular;
  piece.kind = BodyKind::dynamic;
  piece.breakable = false;
  piece.sleeping = false;
  return piece;
}

}  // namespace

void WorldCore::processContacts() {
  CandidateTable<BodyEntry*> candidates;
  for (const ContactReport& report : queue_) judgeReport(report, candidates);
  queue_.clear();
  // The entries are named by id from here on: a split removes its piece, and callbacks run in between.
  std::vector<std::pair<std::string, ImpactCandidate>> taken;
  for (const auto& [entry, candidate] : candidates.strongest(kImpactsPerStep))
    taken.emplace_back(entry->data.id, candidate);
  for (const auto& [id, candidate] : taken) handleCandidate(id, candidate);
}

void WorldCore::judgeReport(const ContactReport& report, CandidateTable<BodyEntry*>& candidates) {
  const auto entryOf = [this](ColliderHandle handle) -> BodyEntry* {
    const auto found = colliders_.find(handle);
    return found == colliders_.end() ? nullptr : found->second;
  };
  BodyEntry* first = entryOf(report.first);
  BodyEntry* second = entryOf(report.second);
  if (!first && !second) return;             // the ground against a body that has gone
  if (!std::isfinite(report.force)) return;  // a body the engine lost, which the pose guard takes away
  const BodyEntry& reference = first ? *first : *second;
  const Vec3 relative = (first ? first->speed : Vec3{0, 0, 0}) - (second ? second->speed : Vec3{0, 0, 0});
  const double impulse = report.force * kStepLength;

  std::optional<Vec3> point;
  if (contacts_.size() < kContactPointLimit) {
    point = contactPoint(report, reference.pose.pos);
    contacts_.push_back(*point);
  }

  if (softContact(relative, impulse)) {
    if (!movementDue(steps_, relative, impulse)) return;
    for (const BodyEntry* moving : {first, second}) {
      if (!moving) continue;
      const std::optional<Movement> movement = movementOf(moving->data.material);
      if (!movement) continue;
      listener_->impact({moving->pose.pos, kMovementPower, moving->data.material, false, movement});
      return;
    }
    return;
  }

  if (!point) point = contactPoint(report, reference.pose.pos);
  for (BodyEntry* struck : {first, second}) {
    if (!struck || struck->immunity > steps_) continue;
    const ImpactCandidate candidate{impactPower(impulse, bodyMass(*struck)),
                                    pushDirection(relative, struck == first), *point};
    candidates.offer(struck, candidate);
  }
}

void WorldCore::handleCandidate(const std::string& id, const ImpactCandidate& candidate) {
  releaseBonds(id, candidate.power);
  BodyEntry* entry = entries_.find(id);
  if (!entry) return;  // a callback took it away meanwhile
  const Material material = entry->data.material;
  if (split(*entry, candidate.power, candidate.dir, candidate.point)) return;
  if (candidate.power > kEventFloor)
    listener_->impact({candidate.point, candidate.power, material, false, std::nullopt});
}

bool WorldCore::split(BodyEntry& entry, double power, Vec3 direction, Vec3 point) {
  const Quiet quiet = tell([&] {
    return WorldChange{.kind = WorldChange::Kind::split,
                       .id = entry.data.id,
                       .vector = direction,
                       .point = point,
                       .value = power};
  });
  const Piece source = read(entry);
  if (!canSplit(source, power, entries_.size())) return false;
  std::vector<Shard> cut = fractureShards(source.id, source.shape, source.size, source.material);
  if (cut.size() < 2) return false;

  std::vector<Vec3> centers;
  centers.reserve(cut.size());
  for (const Shard& shard : cut) centers.push_back(shard.center);
  const std::vector<ShardLaunch> launches = scatterShards(source, centers, power, direction);
  std::vector<Piece> pieces;
  pieces.reserve(cut.size());
  for (std::size_t j = 0; j < cut.size(); ++j) {
    // The cut is seeded with the piece's id, so id, seed and cell name the shard; a document that already
    // holds a piece of that id (a copy of one that broke before) moves the shard on to the next salt.
    const int index = static_cast<int>(j);
    std::string id = derivedId(source.id, source.id, index);
    for (int salt = 1; entries_.find(id) || id == source.id; ++salt)
      id = derivedId(source.id, source.id, index, salt);
    pieces.push_back(shardPiece(source, std::move(id), index, cut[j], launches[j]));
  }

  // The cut goes into the cache before the shards are added: each takes its cell from there.
  shards_.insert_or_assign(source.id, std::move(cut));
  remove(source.id);
  for (Piece& piece : pieces) add(std::move(piece));
  listener_->impact({point, power, source.material, true, std::nullopt});
  return true;
}

void WorldCore::hit(BodyEntry& entry, const Vec3& direction, double intensity, const Vec3& point) {
  const Quiet quiet = tell([&] {
    return WorldChange{.kind = WorldChange::Kind::hit,
                       .id = entry.data.id,
                       .vector = direction,
                       .point = point,
                       .value = intensity};
  });
  const double power = hitPower(intensity);
  const Vec3 along = unitOrZero(direction);
  const Vec3 at = finite(point) ? withinReach(entry, point) : entry.pose.pos;
  if (split(entry, power, along, at)) return;
  const std::string id = entry.data.id;
  const Material material = entry.data.material;
  releaseBonds(id, power);
  if (BodyEntry* struck = entries_.find(id)) impulse(*struck, along, hitPush(power), at);
  listener_->impact({at, power, material, false, std::nullopt});
}

// The pair's latest solver contact as the report gives it, or the fallback once either collider has gone
// (an event's callback may have taken it away meanwhile).
Vec3 WorldCore::contactPoint(const ContactReport& report, const Vec3& fallback) const {
  const auto live = [this](ColliderHandle handle) {
    return handle == kGroundHandle || colliders_.contains(handle);
  };
  const Vec3 point = fromBullet(report.point);
  return live(report.first) && live(report.second) && finite(point) ? point : fallback;
}

}  // namespace molvar
