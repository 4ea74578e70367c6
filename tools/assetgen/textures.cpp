/*
 * Turns a material's key into finished map files. The table lists what to make; generateTextures
 * builds the surface for one row, then encodes the maps that row names. An unknown material or map
 * name throws std::invalid_argument, so a new table entry needs a matching branch in the helpers
 * below.
 */
#include "textures.h"

#include <stdexcept>

#include "recipes.h"

namespace molvar::assetgen {
namespace {

SurfaceMaps buildSurface(const TextureSet& set) {
  if (set.material == "concrete") return concreteSurface(set.width, set.height);
  if (set.material == "brick") return brickSurface(set.width, set.height);
  if (set.material == "wood") return woodSurface(set.width, set.height);
  if (set.material == "metal") return metalSurface(set.width, set.height);
  if (set.material == "stone") return stoneSurface(set.width, set.height);
  if (set.material == "ceramic") return ceramicSurface(set.width, set.height);
  throw std::invalid_argument("no texture recipe for " + set.material);
}

Bytes encodeMap(const SurfaceMaps& maps, const std::string& map) {
  if (map == "color") return encodeColorMap(maps);
  // Normals are not stored in the surface; they are derived here from its relief, when a set asks
  // for them.
  if (map == "normal") return encodeNormalMap(normalsFromRelief(maps));
  if (map == "rough") return encodeDataMap(maps.rough);
  if (map == "metal") return encodeDataMap(maps.metal);
  if (map == "ao") return encodeDataMap(maps.ao);
  throw std::invalid_argument("unknown map " + map);
}

}  // namespace

const std::vector<TextureSet>& textureTable() {
  static const std::vector<TextureSet> table = {
      {"concrete", 1024, 512, {"color", "normal", "rough"}},
      {"brick", 62, 36, {"color", "normal", "rough", "ao"}},
      {"wood", 1024, 512, {"color", "normal", "rough"}},
      {"metal", 1024, 1024, {"color", "normal", "rough", "metal"}},
      {"stone", 1024, 1024, {"color", "normal", "rough", "ao"}},
      {"ceramic", 1024, 1024, {"color", "normal", "rough"}},
  };
  return table;
}

std::vector<AssetFile> generateTextures(const TextureSet& set) {
  // The surface is built once and shared by the whole set, so colour, normals and roughness
  // describe the same bumps and grain.
  const SurfaceMaps maps = buildSurface(set);
  std::vector<AssetFile> files;
  for (const std::string& map : set.maps) {
    files.push_back({"materials/" + set.material + "/" + map + ".webp", encodeMap(maps, map)});
  }
  return files;
}

}  // namespace molvar::assetgen
