/*
 * Checks how an impact event turns into sound: its throttle key and window, sound name, gain, pan
 * and playback rate. Each test walks a table of inputs and expected results, with a trace that
 * points to the failing row. Several rows lie beyond a limit, so moving a limit in the sound code
 * means updating the rows here. Only the naming test needs whole events, which a small helper
 * builds; the others pass plain numbers and vectors.
 */
#include "audio/core/impact_sound.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

namespace molvar::audio {
namespace {

ImpactEvent impactOf(Material material, bool broken = false,
                     std::optional<Movement> movement = std::nullopt) {
  ImpactEvent event;
  event.material = material;
  event.broken = broken;
  event.movement = movement;
  event.power = movement ? kMovementPower : 5;
  return event;
}

TEST(ImpactSound, KeysWindowsAndNames) {
  struct Case {
    const char* name;
    ImpactEvent event;
    std::string key;
    double window;
    std::string sound;
  };
  // A movement overrides material and breakage: the sliding metal is also marked broken, yet
  // expects plain "scrape" with no variant number.
  const std::vector<Case> cases{
      {"impact", impactOf(Material::concrete), "concrete", 0.062, "concrete-2"},
      {"break", impactOf(Material::glass, true), "glass", 0.026, "glass-2"},
      {"rolling stone", impactOf(Material::stone, false, Movement::roll), "roll", 0.25, "roll"},
      {"sliding metal", impactOf(Material::metal, true, Movement::scrape), "scrape", 0.25, "scrape"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(throttleKey(c.event), c.key);
    EXPECT_DOUBLE_EQ(throttleWindow(c.event), c.window);
    EXPECT_EQ(impactSoundName(c.event, 2), c.sound);
  }
  EXPECT_EQ(impactSoundName(impactOf(Material::ceramic), 0), "ceramic-0");
}

TEST(ImpactSound, GainFollowsPowerAndDistance) {
  struct Case {
    const char* name;
    double power;
    double distance;
    double gain;
  };
  // The rows fit 0.095 per unit of power, so 5 gives 0.475. Distance scales that by 22 / 44 = 0.5
  // at 44 m and by the floor of 0.2 at 500 m. Power 40 would give 3.8 but is held to 1.12.
  const std::vector<Case> cases{
      {"near, moderate", 5, 10, 0.475},
      {"default camera to origin", 5, glm::length(Vec3{10.2, 6.5, 15.5}), 0.475},
      {"at 44 m half level", 5, 44, 0.2375},
      {"from 110 m the floor", 5, 500, 0.095},
      {"loudness cap", 40, 1, 1.12},
      {"power floor", 0.5, 1, 0.09},
      {"movement event", kMovementPower, 3, 0.133},
      {"closer than a metre counts as one", 5, 0.01, 0.475},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(impactGain(c.power, c.distance), c.gain, 1e-9);
  }
  EXPECT_NEAR(glm::length(Vec3{10.2, 6.5, 15.5}), 19.66, 0.01);
}

TEST(ImpactSound, PanFollowsTheListenersRightHandAndNeverReachesTheSide) {
  const Vec3 right{1, 0, 0};
  struct Case {
    const char* name;
    Vec3 offset;
    double pan;
  };
  // The expected pan is the rightward offset over 0.8 of the distance, with a divisor of at least
  // 6: 3 / 6 = 0.5 at 3 m. At 10 m, 10 / 8 = 1.25 is held to 0.88.
  const std::vector<Case> cases{
      {"10 m to the right", {10, 0, 0}, 0.88},
      {"10 m to the left", {-10, 0, 0}, -0.88},
      {"straight ahead", {0, 0, -10}, 0},
      {"close to the right pans less", {3, 0, 0}, 0.5},
      {"far and slightly right", {10, 0, -40}, 10 / (0.8 * std::sqrt(1700.0))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(impactPan(c.offset, right), c.pan, 1e-9);
  }
}

TEST(ImpactSound, PlaybackRateVariesAndFollowsSlowMotion) {
  struct Case {
    double uniform;
    double simulationRate;
    double rate;
  };
  // The simulation rate acts through its square root, held between 0.58 and 1.35: 0.25 would give
  // 0.5 and 2 about 1.41, so both land on a limit.
  const std::vector<Case> cases{
      {0, 1, 0.85},
      {0.5, 1, 1.01},
      {0, 0.1, 0.85 * 0.58},
      {0, 0.25, 0.85 * 0.58},
      {0, 0.5, 0.85 * std::sqrt(0.5)},
      {0, 2, 0.85 * 1.35},
      {0, 4, 0.85 * 1.35},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.simulationRate);
    EXPECT_NEAR(impactPlaybackRate(c.uniform, c.simulationRate), c.rate, 1e-9);
  }
}

}  // namespace
}  // namespace molvar::audio
