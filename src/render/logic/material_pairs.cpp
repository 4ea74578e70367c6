/*
 * Describes how a piece looks outside and on its cut faces, as values and texture keys rather than
 * loaded textures. A variant number shifts the paint's brightness, the paint goes into the outer
 * surface, and the inner surface is derived from that outer one. pieceVariant supplies a variant
 * from the piece's id, and texturePath turns a surface's texture keys into file paths.
 */
#include "render/logic/material_pairs.h"

#include <array>
#include <cmath>

#include "base/seeded_random.h"
#include "render/logic/color.h"
#include "scene/catalogue.h"

namespace molvar {
namespace {

// Each variant step changes the paint's linear brightness by this fraction.
constexpr double kVariantStep = 0.068;
// Odd, so that the steps centre on zero: halving gives 2, and a draw of 0.5 becomes floor(2.5) - 2
// = 0, the plain paint.
constexpr int kVariantSteps = 5;

// Cut faces show raw, fresh material: rougher and with a stronger relief than the worn outside.
constexpr double kCutRoughness = 0.94;
constexpr double kCutNormalScale = 1.1;

constexpr std::array kTexturedMaps{TextureMap::color, TextureMap::normal, TextureMap::rough};
constexpr std::array kTexturedMapsWithAo{TextureMap::color, TextureMap::normal, TextureMap::rough,
                                         TextureMap::ao};
constexpr std::array kMetalMaps{TextureMap::color, TextureMap::normal, TextureMap::rough, TextureMap::metal};

std::optional<TextureKey> mapOf(Material material, TextureMap map) { return TextureKey{material, map}; }

double normalScaleOf(Material material) {
  switch (material) {
    case Material::concrete: return 1.15;
    case Material::stone: return 0.6;
    default: return 0.7;
  }
}

SurfaceSpec glassSurface(const LinearColor& paint) {
  SurfaceSpec glass;
  glass.baseColor = paint;
  glass.roughness = 0.125;
  glass.metalness = 0.04;
  glass.transmission = 0.78;
  glass.thickness = 0.14;
  glass.ior = 1.48;
  glass.clearcoat = 0.48;
  glass.attenuationColor = linearHex("#d3dfce");
  glass.attenuationDistance = 2;
  return glass;
}

SurfaceSpec texturedSurface(Material material, const LinearColor& paint) {
  SurfaceSpec surface;
  surface.baseColor = paint;
  surface.colorMap = mapOf(material, TextureMap::color);
  surface.normalMap = mapOf(material, TextureMap::normal);
  surface.normalScale = normalScaleOf(material);
  surface.roughMap = mapOf(material, TextureMap::rough);
  // The optional maps set here and for metal below must match what storedMaps lists for the
  // material, or a surface would name a texture that is not listed as stored.
  if (material == Material::brick || material == Material::stone)
    surface.aoMap = mapOf(material, TextureMap::ao);
  if (material == Material::metal) {
    surface.metalness = 0.86;
    surface.roughness = 0.47;
    surface.anisotropy = 0.62;
    surface.metalMap = mapOf(material, TextureMap::metal);
  }
  if (material == Material::ceramic) {
    surface.roughness = 0.62;
    surface.clearcoat = 0.46;
    surface.clearcoatRoughness = 0.22;
  }
  return surface;
}

SurfaceSpec cutSurface(Material material, const SurfaceSpec& outer) {
  // Starting from a copy means that whatever is not reassigned below carries over from the
  // outside. Glass returns early and so keeps its paint, while the other materials get a fixed
  // colour that neither style nor variant changes.
  SurfaceSpec inner = outer;
  if (material == Material::glass) {
    inner.transmission = 0.51;
    inner.roughness = 0.25;
    return inner;
  }
  // Wood splits into its own grain; every other material breaks open to a stony core.
  const Material core = material == Material::wood ? Material::wood : Material::stone;
  inner.baseColor = linearHex(material == Material::wood    ? "#e4b47e"
                              : material == Material::brick ? "#c97350"
                                                            : "#c8bbad");
  // These keys can belong to another material: a cut ceramic piece needs stone's colour and normal
  // maps, which storedMaps does not list under ceramic.
  inner.colorMap = mapOf(core, TextureMap::color);
  inner.normalMap = mapOf(core, TextureMap::normal);
  inner.normalScale = kCutNormalScale;
  // With the map gone, the constant roughness alone describes the cut face.
  inner.roughMap.reset();
  inner.roughness = kCutRoughness;
  inner.clearcoat = 0;
  return inner;
}

}  // namespace

std::string_view keyOf(TextureMap map) {
  switch (map) {
    case TextureMap::color: return "color";
    case TextureMap::normal: return "normal";
    case TextureMap::rough: return "rough";
    case TextureMap::metal: return "metal";
    case TextureMap::ao: return "ao";
  }
  return "color";
}

// The key strings double as folder and file names, so changing one also moves the path it is
// loaded from.
std::string texturePath(const TextureKey& key) {
  return "/assets/materials/" + std::string(keyOf(key.material)) + "/" + std::string(keyOf(key.map)) +
         ".webp";
}

// The spans view constant tables and stay valid for the whole run; glass has no maps and gets an
// empty one.
std::span<const TextureMap> storedMaps(Material material) {
  switch (material) {
    case Material::glass: return {};
    case Material::brick:
    case Material::stone: return kTexturedMapsWithAo;
    case Material::metal: return kMetalMaps;
    default: return kTexturedMaps;
  }
}

LinearColor paintColor(Material material, std::optional<Style> style, int variant) {
  const LinearColor base = style ? linearHex(styleColor(*style)) : materialTable(material).tintColor();
  // Variant 2 multiplies the linear colour by 1.136 and variant -2 by 0.864; variant 0 leaves it
  // unchanged.
  return scaled(base, 1 + kVariantStep * variant);
}

MaterialPairSpec materialPair(Material material, std::optional<Style> style, int variant) {
  const LinearColor paint = paintColor(material, style, variant);
  MaterialPairSpec pair;
  pair.outer = material == Material::glass ? glassSurface(paint) : texturedSurface(material, paint);
  pair.inner = cutSurface(material, pair.outer);
  return pair;
}

int pieceVariant(std::string_view pieceId, std::optional<Style> style) {
  // A styled piece takes no variation, so its paint is exactly the style's colour. Otherwise the
  // id is the only seed, which ties the shade to the piece and not to the order in which pieces
  // are built.
  if (style) return 0;
  SeededRandom random(pieceId);
  return static_cast<int>(std::floor(kVariantSteps * random.next())) - kVariantSteps / 2;
}

}  // namespace molvar
