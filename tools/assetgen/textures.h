// The material texture set: which maps each material has, at which size, and how they are made.
#pragma once

#include <string>
#include <vector>

#include "asset_file.h"

namespace molvar::assetgen {

struct TextureSet {
  std::string material;           // material key, also the folder under materials/
  int width = 0, height = 0;      // every map of the set has this size
  std::vector<std::string> maps;  // map names: color, normal, rough, metal, ao
};

// Every textured material; glass has none.
const std::vector<TextureSet>& textureTable();

// The set's maps as lossy WebP files named "materials/<material>/<map>.webp".
std::vector<AssetFile> generateTextures(const TextureSet& set);

}  // namespace molvar::assetgen
