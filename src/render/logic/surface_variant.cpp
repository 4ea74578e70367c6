/*
 * Packs the features of one draw into a 32-bit key and turns such a key into the define lines for
 * the shader. surfaceVariant builds the key, firstFrameVariant can thin it out, and surfaceDefines
 * reads it back, so all three depend on the same bit layout.
 */
#include "render/logic/surface_variant.h"

#include <algorithm>
#include <utility>

namespace molvar {

std::uint32_t surfaceVariant(const SurfaceSpec& spec, const std::array<bool, 5>& maps, bool receiveShadow,
                             const SurfaceFrame& frame) {
  // Returns before the lamp count is added, so unlit surfaces share programs whatever the frame
  // offers.
  if (spec.unlit) return kFeatureUnlit | (maps[0] ? kFeatureColorMap : 0u);
  std::uint32_t variant = 0;
  for (std::size_t i = 0; i < maps.size(); ++i) {
    // Relies on the map bits following the array's order: index 3 gives bit 3, the metal map.
    if (maps[i]) variant |= kFeatureColorMap << i;
  }
  if (spec.clearcoat > 0) variant |= kFeatureClearcoat;
  if (spec.transmission > 0) variant |= kFeatureTransmission;
  if (spec.anisotropy > 0) variant |= kFeatureAnisotropy;
  if (frame.shadows && receiveShadow) {
    variant |= kFeatureShadow;
    if (frame.smallShadowDisc) variant |= kFeatureSmallShadowDisc;
  }
  if (frame.environment) variant |= kFeatureEnvironment;
  // The clamp to 0 to 4 keeps the count within the three bits variantLamps masks out; two lamps
  // add 0x2000.
  variant |= static_cast<std::uint32_t>(std::clamp(frame.lamps, 0, kMaxSurfaceLamps)) << kLampShift;
  return variant;
}

std::uint32_t firstFrameVariant(std::uint32_t variant) {
  // Transmission, unlit, shadow and the lamp count survive.
  return variant & ~(kFeatureMaps | kFeatureClearcoat | kFeatureAnisotropy | kFeatureEnvironment);
}

int variantLamps(std::uint32_t variant) { return static_cast<int>((variant >> kLampShift) & 7u); }

std::string surfaceDefines(std::uint32_t variant) {
  static constexpr std::pair<SurfaceFeature, const char*> kNames[] = {
      {kFeatureColorMap, "MOLVAR_COLOR_MAP"},
      {kFeatureNormalMap, "MOLVAR_NORMAL_MAP"},
      {kFeatureRoughMap, "MOLVAR_ROUGH_MAP"},
      {kFeatureMetalMap, "MOLVAR_METAL_MAP"},
      {kFeatureAoMap, "MOLVAR_AO_MAP"},
      {kFeatureClearcoat, "MOLVAR_CLEARCOAT"},
      {kFeatureTransmission, "MOLVAR_TRANSMISSION"},
      {kFeatureAnisotropy, "MOLVAR_ANISOTROPY"},
      {kFeatureUnlit, "MOLVAR_UNLIT"},
      {kFeatureShadow, "MOLVAR_SHADOW"},
      {kFeatureSmallShadowDisc, "MOLVAR_SMALL_SHADOW_DISC"},
      {kFeatureEnvironment, "MOLVAR_ENVIRONMENT"},
  };
  std::string defines;
  for (const auto& [feature, name] : kNames) {
    if (variant & feature) defines += std::string("#define ") + name + " 1\n";
  }
  defines += "#define MOLVAR_LAMPS " + std::to_string(variantLamps(variant)) + "\n";
  return defines;
}

}  // namespace molvar
