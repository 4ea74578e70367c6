// What every piece surface is made of: the material pair (outer surface and fresh cut faces) of a
// material, paint style and brightness variant, as plain data the GL side turns into shader state.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "scene/types.h"

namespace molvar {

enum class TextureMap { color, normal, rough, metal, ao };

std::string_view keyOf(TextureMap map);

// One texture image: the map `map` of material `material`.
struct TextureKey {
  Material material = Material::concrete;
  TextureMap map = TextureMap::color;
  friend bool operator==(const TextureKey&, const TextureKey&) = default;
  friend auto operator<=>(const TextureKey&, const TextureKey&) = default;
};

// "/assets/materials/<material>/<map>.webp".
std::string texturePath(const TextureKey& key);

// The maps stored for a material (none for glass), in the order color, normal, rough, metal, ao.
std::span<const TextureMap> storedMaps(Material material);

// The colour map is sRGB; every other map holds linear data.
inline bool isSrgbMap(TextureMap map) { return map == TextureMap::color; }

// A metallic-roughness surface with the clearcoat, transmission and anisotropy extensions.
struct SurfaceSpec {
  LinearColor baseColor{1, 1, 1};
  double roughness = 0.86;
  double metalness = 0;
  double normalScale = 1;
  double clearcoat = 0;
  double clearcoatRoughness = 0;
  double transmission = 0;
  double thickness = 0;
  double ior = 1.5;
  LinearColor attenuationColor{1, 1, 1};
  double attenuationDistance = 0;  // 0: no absorption inside the surface
  double anisotropy = 0;
  std::optional<TextureKey> colorMap;
  std::optional<TextureKey> normalMap;
  std::optional<TextureKey> roughMap;
  std::optional<TextureKey> metalMap;
  std::optional<TextureKey> aoMap;
  bool unlit = false;
  friend bool operator==(const SurfaceSpec&, const SurfaceSpec&) = default;
};

struct MaterialPairSpec {
  SurfaceSpec outer;
  SurfaceSpec inner;  // the cut faces of shards
  friend bool operator==(const MaterialPairSpec&, const MaterialPairSpec&) = default;
};

// The paint of a style, or the material's tint without one, brightened by 6.8% per variant step.
LinearColor paintColor(Material material, std::optional<Style> style, int variant);

MaterialPairSpec materialPair(Material material, std::optional<Style> style, int variant);

// A styled piece has variant 0; an unstyled one a brightness step from -2 to 2 drawn from its id, the
// same on every run.
int pieceVariant(std::string_view pieceId, std::optional<Style> style);

}  // namespace molvar
