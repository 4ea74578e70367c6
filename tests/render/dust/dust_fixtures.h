// Reproducible random sources and small helpers for the dust tests.
#pragma once

#include <cmath>
#include <cstdint>
#include <random>
#include <string_view>
#include <vector>

#include "render/dust/dust_particles.h"

namespace molvar::testing {

// Every draw returns the same number.
inline UniformSource constantSource(double value) {
  return [value] { return value; };
}

// A fixed pseudo-random sequence: the same seed gives the same particles on every run.
inline UniformSource seededSource(std::uint32_t seed) {
  return [engine = std::mt19937(seed)]() mutable {
    return std::uniform_real_distribution<double>(0, 0.999999)(engine);
  };
}

// The listed numbers in turn, starting over after the last.
inline UniformSource scriptedSource(std::vector<double> values) {
  return [values = std::move(values), next = std::size_t{0}]() mutable {
    return values[next++ % values.size()];
  };
}

inline ImpactEvent impact(double power, bool broken, Material material = Material::concrete,
                          Vec3 position = Vec3(0, 1, 0)) {
  ImpactEvent event;
  event.position = position;
  event.power = power;
  event.material = material;
  event.broken = broken;
  return event;
}

// sRGB "#rrggbb" to linear light by the standard transfer curve, written out here independently of the
// code under test.
inline LinearColor expectedLinear(std::string_view hex) {
  auto channel = [&](std::size_t at) {
    const double encoded = std::stoi(std::string(hex.substr(at, 2)), nullptr, 16) / 255.0;
    return encoded <= 0.04045 ? encoded / 12.92 : std::pow((encoded + 0.055) / 1.055, 2.4);
  };
  return {channel(1), channel(3), channel(5)};
}

inline constexpr double kFrame = 1.0 / 60;
inline constexpr double kEarthGravity = 9.81;
inline constexpr double kBufferHeight = 900;

}  // namespace molvar::testing
