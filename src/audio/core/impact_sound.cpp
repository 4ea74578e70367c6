#include "audio/core/impact_sound.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace molvar::audio {
namespace {

constexpr double kMovementWindow = 0.25;
constexpr double kBreakWindow = 0.026;
constexpr double kImpactWindow = 0.062;

constexpr double kPitchBase = 0.85;
constexpr double kPitchSpread = 0.32;
// Slow motion lowers the pitch with the square root of the rate, within these bounds.
constexpr double kPitchRateMin = 0.58;
constexpr double kPitchRateMax = 1.35;

constexpr double kGainPerPower = 0.095;
constexpr double kGainFloor = 0.09;
constexpr double kGainCap = 1.12;
// Impacts within this distance play at full level; beyond it the level falls as 1/distance.
constexpr double kFullLevelDistance = 22;
constexpr double kDistanceFloor = 0.2;

// Near sounds pan less than their direction alone would give: the offset is divided by at least this.
constexpr double kPanNearDistance = 6;
constexpr double kPanDistanceShare = 0.8;
// A sound never pans fully to one side.
constexpr double kPanLimit = 0.88;

}  // namespace

std::string throttleKey(const ImpactEvent& event) {
  return std::string(event.movement ? keyOf(*event.movement) : keyOf(event.material));
}

double throttleWindow(const ImpactEvent& event) {
  if (event.movement) return kMovementWindow;
  return event.broken ? kBreakWindow : kImpactWindow;
}

std::string impactSoundName(const ImpactEvent& event, int variant) {
  if (event.movement) return std::string(keyOf(*event.movement));
  return std::string(keyOf(event.material)) + "-" +
         std::to_string(std::clamp(variant, 0, kImpactVariants - 1));
}

double impactPlaybackRate(double uniform, double simulationRate) {
  const double rate = std::isfinite(simulationRate) ? std::max(0.0, simulationRate) : 1.0;
  return (kPitchBase + kPitchSpread * uniform) * std::clamp(std::sqrt(rate), kPitchRateMin, kPitchRateMax);
}

double impactGain(double power, double distance) {
  return std::clamp(kGainPerPower * power, kGainFloor, kGainCap) *
         std::clamp(kFullLevelDistance / std::max(1.0, distance), kDistanceFloor, 1.0);
}

double impactPan(const Vec3& offset, const Vec3& right) {
  const double distance = glm::length(offset);
  return std::clamp(glm::dot(offset, right) / std::max(kPanNearDistance, kPanDistanceShare * distance),
                    -kPanLimit, kPanLimit);
}

}  // namespace molvar::audio
