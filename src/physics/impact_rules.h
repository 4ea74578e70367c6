// The damage model's rules, apart from the engine: how hard a contact strikes a body, which contacts are
// soft, which of a step's impacts are handled, when slow contacts make movement sounds, whether a piece
// may split, and how its shards fly apart.
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "scene/document.h"

namespace molvar {

// Below either floor a contact is soft: it may make a movement sound but never damages.
inline constexpr double kSoftSpeedFloor = 1.18;  // squared relative speed, (m/s)²
inline constexpr double kSoftImpulseFloor = 0.18;
// Slow sliding and rolling is listened for only every kMovementCadence-th step, four times a second.
inline constexpr long long kMovementCadence = 15;
inline constexpr double kMovementImpulseFloor = 0.045;
inline constexpr double kMovementSpeedFloor = 0.32;  // squared relative speed, (m/s)²
inline constexpr double kMovementVerticalLimit =
    0.35;  // m/s: faster vertical motion is bouncing, not rolling
// power = impulse / max(kLeastRootMass, √mass) × kPowerScale; light bodies all count as 0.1156.
inline constexpr double kPowerScale = 2.25;
inline constexpr double kLeastRootMass = 0.34;
inline constexpr double kNonDynamicMass = 0.9;  // what a fixed or kinematic body weighs for its power
// At most this many impacts are handled per step: a collapse costs at most seven cuts a step.
inline constexpr std::size_t kImpactsPerStep = 7;
// A candidate that does not split raises an event only above this power.
inline constexpr double kEventFloor = 1.7;
inline constexpr std::size_t kContactPointLimit = 80;
inline constexpr double kHitPowerScale = 18;
inline constexpr double kHitPushBase = 1.8;  // m/s of velocity change, plus kHitPushPerPower per power
inline constexpr double kHitPushPerPower = 0.38;
// Shards fly apart at clamp(power × kBurstPerPower, kLeastBurst, kGreatestBurst) times their outward share.
inline constexpr double kBurstPerPower = 0.13;
inline constexpr double kLeastBurst = 0.7;
inline constexpr double kGreatestBurst = 3.8;
inline constexpr double kBurstOutwardBase = 0.55;
inline constexpr double kBurstOutwardSpread = 0.45;
inline constexpr double kBurstAlongStrike = 0.7;
// The largest cut (glass) has nine cells; a split needs that much room below the piece limit, so adding
// a shard is never refused.
inline constexpr std::size_t kSplitRoom = 9;

// The strongest impact on one body during one step.
struct ImpactCandidate {
  double power = 0;
  Vec3 dir{0, 0, 0};  // unit: the way the contact pushes the body; zero without relative motion
  Vec3 point{0, 0, 0};
};

// power of an impulse on a body of the given mass (pass kNonDynamicMass for fixed and kinematic bodies).
double impactPower(double impulse, double mass);

// Whether a contact of this relative velocity and impulse is too gentle to damage.
bool softContact(const Vec3& relative, double impulse);

// Whether a soft contact is slow and level enough, on a step of the cadence, to be heard as movement.
bool movementDue(long long steps, const Vec3& relative, double impulse);

// The sound of a slowly moving piece: metal scrapes, stone rolls, every other material is silent.
std::optional<Movement> movementOf(Material material);

// `dir` of each body of a hard contact: the first body is pushed back against its approach, the second
// along it. Zero when the bodies do not move relative to each other.
Vec3 pushDirection(const Vec3& relative, bool firstBody);

// What the impact tool does at an intensity (0 to 1; anything else is held inside).
double hitPower(double intensity);
double hitPush(double power);  // m/s of velocity change when nothing splits

// Whether a piece may split at this power in a world of `entries` live entries (the cut must still
// yield two shards).
bool canSplit(const Piece& piece, double power, std::size_t entries);

// The rotation of v by the unit quaternion q.
Vec3 rotate(const Quat& q, const Vec3& v);

// Where each shard of a broken piece starts and how fast it flies.
struct ShardLaunch {
  Vec3 position;
  Vec3 velocity;
};

// The launch of every shard, in shard order: at the piece's position plus its centre turned into world
// orientation, moving as that point of the piece moved, plus a burst outwards and along the strike
// direction. The outward factors come from SeededRandom(piece.id), one per shard, so breaking the same
// piece again scatters its shards alike.
std::vector<ShardLaunch> scatterShards(const Piece& piece, const std::vector<Vec3>& shardCenters,
                                       double power, const Vec3& direction);

// The candidates of one step, one per body, remembering the order in which bodies were first entered.
template <typename Key>
class CandidateTable {
 public:
  // Keeps the body's candidate when it is at least as strong; otherwise this one replaces it.
  void offer(const Key& key, const ImpactCandidate& candidate) {
    for (auto& [held, best] : rows_) {
      if (held != key) continue;
      if (best.power < candidate.power) best = candidate;
      return;
    }
    rows_.emplace_back(key, candidate);
  }

  // The `count` strongest, highest first; equal powers keep the order of entry.
  std::vector<std::pair<Key, ImpactCandidate>> strongest(std::size_t count) const {
    std::vector<std::pair<Key, ImpactCandidate>> sorted = rows_;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.second.power > b.second.power; });
    if (sorted.size() > count) sorted.resize(count);
    return sorted;
  }

  bool empty() const { return rows_.empty(); }
  std::size_t size() const { return rows_.size(); }

 private:
  std::vector<std::pair<Key, ImpactCandidate>> rows_;
};

}  // namespace molvar
