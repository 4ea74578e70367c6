#include "physics/impact_rules.h"

#include <cmath>

#include "base/seeded_random.h"
#include "scene/catalogue.h"
#include "scene/pieces.h"

namespace molvar {
namespace {

double squaredLength(const Vec3& v) { return v.x * v.x + v.y * v.y + v.z * v.z; }

Vec3 normalisedOrZero(const Vec3& v) {
  const double length = std::sqrt(squaredLength(v));
  if (!(length > 0) || !std::isfinite(length)) return {0, 0, 0};
  return v / length;
}

Vec3 cross(const Vec3& a, const Vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

}  // namespace

double impactPower(double impulse, double mass) {
  const double rootMass = mass > 0 ? std::sqrt(mass) : 0;
  return impulse / std::max(kLeastRootMass, rootMass) * kPowerScale;
}

bool softContact(const Vec3& relative, double impulse) {
  return squaredLength(relative) < kSoftSpeedFloor || impulse < kSoftImpulseFloor;
}

bool movementDue(long long steps, const Vec3& relative, double impulse) {
  return steps % kMovementCadence == 0 && impulse > kMovementImpulseFloor &&
         squaredLength(relative) > kMovementSpeedFloor && std::abs(relative.y) < kMovementVerticalLimit;
}

std::optional<Movement> movementOf(Material material) {
  switch (material) {
    case Material::metal: return Movement::scrape;
    case Material::stone: return Movement::roll;
    default: return std::nullopt;
  }
}

Vec3 pushDirection(const Vec3& relative, bool firstBody) {
  const Vec3 unit = normalisedOrZero(relative);
  return firstBody ? -unit : unit;
}

double hitPower(double intensity) {
  // A broken intensity strikes as gently as possible rather than at full strength.
  const double held = std::isfinite(intensity) ? clamp(intensity, 0, 1) : 0;
  return held * kHitPowerScale;
}

double hitPush(double power) { return kHitPushBase + power * kHitPushPerPower; }

bool canSplit(const Piece& piece, double power, std::size_t entries) {
  if (!piece.breakable || piece.fragment || piece.material == Material::metal) return false;
  const std::optional<double> threshold = materialTable(piece.material).threshold;
  if (!threshold || !(power >= *threshold)) return false;
  return entries + kSplitRoom <= pieceLimit;
}

Vec3 rotate(const Quat& q, const Vec3& v) {
  const Vec3 u{q.x, q.y, q.z};
  const Vec3 t = 2.0 * cross(u, v);
  return v + q.w * t + cross(u, t);
}

std::vector<ShardLaunch> scatterShards(const Piece& piece, const std::vector<Vec3>& shardCenters,
                                       double power, const Vec3& direction) {
  SeededRandom random(piece.id);
  const double k = clamp(power * kBurstPerPower, kLeastBurst, kGreatestBurst);
  const Vec3 along = std::isfinite(squaredLength(direction)) ? direction : Vec3{0, 0, 0};
  std::vector<ShardLaunch> launches;
  launches.reserve(shardCenters.size());
  for (const Vec3& center : shardCenters) {
    const Vec3 offset = rotate(piece.rotation, center);
    const double outward = kBurstOutwardBase + kBurstOutwardSpread * random.next();
    const Vec3 burst = (normalisedOrZero(offset) * outward + along * kBurstAlongStrike) * k;
    launches.push_back({piece.position + offset, piece.linear + cross(piece.angular, offset) + burst});
  }
  return launches;
}

}  // namespace molvar
