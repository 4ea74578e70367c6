/*
 * Turns scene settings into plain numbers for lights, fog, shadows and resolution. A StageLights
 * record begins in initialStageLights, which sets its colours; tuneLights then rewrites the key
 * light and the intensities in place, so fill and bounce colours survive every retune. The only
 * state shared between calls is constant tables.
 */
#include "render/logic/lighting.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "render/logic/color.h"

namespace molvar {
namespace {

constexpr std::array<LightPreset, 5> kLightPresets{{
    {"natural", {3.15, 0.72, 5300, 42}},
    {"warm", {4, 0.53, 3750, 55}},
    {"cold", {3.1, 0.82, 8800, 31}},
    {"studio", {2.65, 1.24, 6000, 36}},
    {"dramatic", {4.65, 0.26, 6600, 74}},
}};

constexpr std::array<EnvironmentPalette, 4> kPalettes{{
    {"#262a28", "#8c877d", "#41413b", "#383a36", "#a9a69a", 0.023},  // industrial
    {"#b6b48e", "#a29a85", "#778361", "#595d4d", "#e8d5af", 0.018},  // outdoor
    {"#c4c3b9", "#c9c8b9", "#c1bfb6", "#9ea19a", "#fff3dd", 0.016},  // white
    {"#141918", "#625c52", "#292d2a", "#252824", "#647b82", 0.033},  // night
}};

// The key light circles the stage on an ellipse at a fixed height, always aimed at the origin.
constexpr double kKeyRadiusX = 11;
constexpr double kKeyRadiusZ = 8;
constexpr double kKeyHeight = 10;

constexpr double kBounceShare = 0.62;
constexpr double kEnvironmentShare = 0.39;

constexpr double kMaxDeviceRatio = 2;
constexpr double kMaxDrawingRatio = 2.2;

}  // namespace

std::span<const LightPreset> lightPresets() { return kLightPresets; }

const EnvironmentPalette& environmentPalette(Environment environment) {
  // The enumerator's number is the row index, so the table must stay in the order of Environment.
  return kPalettes[static_cast<std::size_t>(environment)];
}

double fogFraction(double density, double distance) {
  const double depth = density * distance;
  // Squaring the depth keeps near fog thin: density 0.023 at 30 m gives depth 0.69 and a fraction
  // of about 0.38.
  return 1 - std::exp(-depth * depth);
}

StageLights initialStageLights() {
  StageLights lights;
  lights.keyColor = linearHex("#fff3dc");
  lights.fillSky = linearHex("#ddd9c7");
  lights.fillGround = linearHex("#302921");
  lights.bounceColor = linearHex("#c7d9e4");
  return lights;
}

void tuneLights(StageLights& lights, const SceneLight& light) {
  lights.keyColor = colorTemperature(light.temperature);
  const double theta = light.angle * std::numbers::pi / 180;
  // Angle 0 puts the light at (0, 10, 8), angle 90 at (-11, 10, 0).
  lights.keyPosition = {-kKeyRadiusX * std::sin(theta), kKeyHeight, kKeyRadiusZ * std::cos(theta)};
  lights.keyIntensity = light.key;
  lights.fillIntensity = light.ambient;
  lights.bounceIntensity = kBounceShare * light.ambient;
  lights.environmentIntensity = kEnvironmentShare * light.ambient;
}

int shadowLevel(Quality quality, double shadows) {
  if (shadows <= 0) return 0;
  // Only a setting of exactly 2 adds a level; other positive values keep the quality's own number.
  return static_cast<int>(quality) + (shadows == 2 ? 1 : 0);
}

int shadowMapSize(int level) {
  if (level >= 3) return 2048;
  if (level == 2) return 1536;
  return 1024;
}

double pixelScale(Quality quality) {
  switch (quality) {
    case Quality::economy: return 0.65;
    case Quality::balanced: return 0.93;
    case Quality::high: return 1;
    case Quality::ultra: return 1.55;
  }
  return 1;
}

double drawingPixelRatio(double devicePixelRatio, Quality quality) {
  // A zero, negative or NaN ratio counts as 1. A ratio of 3 is cut to 2; ultra then makes 3.1,
  // which the second cap holds at 2.2.
  const double device = devicePixelRatio > 0 ? std::min(devicePixelRatio, kMaxDeviceRatio) : 1;
  return std::min(device * pixelScale(quality), kMaxDrawingRatio);
}

}  // namespace molvar
