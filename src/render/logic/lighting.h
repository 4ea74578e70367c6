// The stage's lights as numbers: light presets, the four palettes, how a SceneLight places and tunes the
// key, fill, bounce and environment light, and the shadow and resolution settings of the quality presets.
#pragma once

#include <span>
#include <string_view>

#include "scene/document.h"
#include "scene/types.h"

namespace molvar {

struct LightPreset {
  std::string_view name;  // also its text-catalogue key
  SceneLight light;
};

// natural, warm, cold, studio, dramatic; natural equals defaultLight().
std::span<const LightPreset> lightPresets();

struct EnvironmentPalette {
  std::string_view back;  // background and fog colour
  std::string_view floor;
  std::string_view wall;
  std::string_view steel;
  std::string_view sky;  // the fill light's sky colour
  double fog = 0;        // exp² fog density per metre
};

const EnvironmentPalette& environmentPalette(Environment environment);

// The fraction of fog colour at `distance` metres under exp² fog of `density`.
double fogFraction(double density, double distance);

// The lights' state after `tune`.
struct StageLights {
  Vec3 keyPosition{0, 10, 8};  // aimed at the origin
  LinearColor keyColor;
  double keyIntensity = 3;
  LinearColor fillSky;
  LinearColor fillGround;
  double fillIntensity = 0.7;
  Vec3 bouncePosition{7, 4, -5};  // aimed at the origin
  LinearColor bounceColor;
  double bounceIntensity = 0.4;
  double environmentIntensity = 0.39;
};

// The lights as first built, before any `tune`.
StageLights initialStageLights();

// Key colour from the temperature, key position on its ellipse from the angle, intensities from the record.
void tuneLights(StageLights& lights, const SceneLight& light);

// Key light shadow camera: orthographic, x and y from -kShadowHalfExtent to kShadowHalfExtent metres about
// the aim point, depths kShadowNear to kShadowFar metres from the light.
inline constexpr double kShadowHalfExtent = 9;
inline constexpr double kShadowNear = 0.3;
inline constexpr double kShadowFar = 45;
inline constexpr double kShadowDepthBias = -0.00014;
inline constexpr double kShadowNormalBias = 0.023;
inline constexpr double kShadowRadiusTexels = 2.8;

// The shadow level of a quality and shadow setting; 0 means no key-light shadow.
int shadowLevel(Quality quality, double shadows);

// The key light's shadow map side in texels for a level (level 0 keeps the smallest map).
int shadowMapSize(int level);

double pixelScale(Quality quality);

// The drawing buffer's pixels per interface pixel: the device ratio counts at most 2 and the product with
// the quality factor at most 2.2.
double drawingPixelRatio(double devicePixelRatio, Quality quality);

// Renderer settings fixed for the life of the stage.
inline constexpr double kExposure = 1.12;
inline constexpr std::string_view kClearColor = "#262824";

}  // namespace molvar
