// Which parts of the surface shader one draw needs. A software rasteriser runs both sides of a branch on
// a uniform, so every feature a material or the frame leaves unused is compiled out instead: each draw
// picks the program built for its set of features, and the set is its cache key.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "render/logic/material_pairs.h"

namespace molvar {

enum SurfaceFeature : std::uint32_t {
  kFeatureColorMap = 1u << 0,
  kFeatureNormalMap = 1u << 1,
  kFeatureRoughMap = 1u << 2,
  kFeatureMetalMap = 1u << 3,
  kFeatureAoMap = 1u << 4,
  kFeatureClearcoat = 1u << 5,
  kFeatureTransmission = 1u << 6,
  kFeatureAnisotropy = 1u << 7,
  kFeatureUnlit = 1u << 8,
  kFeatureShadow = 1u << 9,
  kFeatureSmallShadowDisc = 1u << 10,
  kFeatureEnvironment = 1u << 11,
};
inline constexpr std::uint32_t kFeatureMaps =
    kFeatureColorMap | kFeatureNormalMap | kFeatureRoughMap | kFeatureMetalMap | kFeatureAoMap;
// The number of lamps is part of the key too: the lamp loop is unrolled to it.
inline constexpr int kLampShift = 12;
inline constexpr int kMaxSurfaceLamps = 4;

// What the whole frame offers every surface.
struct SurfaceFrame {
  bool shadows = false;          // the key light's shadow map is drawn
  bool smallShadowDisc = false;  // and sampled with the small disc
  bool environment = false;      // the environment lighting is built and lights the stage
  int lamps = 0;                 // clamped to kMaxSurfaceLamps
};

// The features of one draw: its surface, which of its five maps (color, normal, rough, metal, ao) it has,
// whether it receives the key light's shadow, and the frame. An unlit surface needs its colour alone.
std::uint32_t surfaceVariant(const SurfaceSpec& spec, const std::array<bool, 5>& maps, bool receiveShadow,
                             const SurfaceFrame& frame);

// The program a first frame draws `variant` with, so that it waits for as few and as small programs as
// possible: its maps are still the neutral stand-ins and its environment lighting is not built yet, so
// dropping them shows nothing; the clearcoat and the stretched highlight come with the second frame.
std::uint32_t firstFrameVariant(std::uint32_t variant);

int variantLamps(std::uint32_t variant);

// The "#define" lines that switch the surface shader's features on for `variant`.
std::string surfaceDefines(std::uint32_t variant);

}  // namespace molvar
