/*
 * Pairs each group name with a function that makes the group's files in memory, and writes such
 * files to disk. The table is built on first use and then shared; building it generates nothing,
 * as the work waits until a group's function is called.
 */
#include "assets.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "branding.h"
#include "environment.h"
#include "sounds.h"
#include "textures.h"

namespace molvar::assetgen {

const std::vector<AssetGroup>& assetGroups() {
  static const std::vector<AssetGroup> groups = [] {
    std::vector<AssetGroup> list;
    for (const TextureSet& set : textureTable()) {
      list.push_back({"textures/" + set.material, [set] { return generateTextures(set); }});
    }
    list.push_back({"audio/impacts", generateImpactSounds});
    list.push_back({"audio/effects", generateEffectSounds});
    list.push_back({"audio/ambience", generateAmbienceLoops});
    list.push_back({"environment", generateEnvironment});
    list.push_back({"branding", generateBranding});
    return list;
  }();
  return groups;
}

void writeAssetFiles(const std::string& root, const std::vector<AssetFile>& files) {
  for (const AssetFile& file : files) {
    const std::filesystem::path path = std::filesystem::path(root) / file.path;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.bytes.data()),
              static_cast<std::streamsize>(file.bytes.size()));
    // A failed open also leaves the stream in a failed state, so this check covers it too. Files
    // written before the failure stay on disk.
    if (!out) throw std::runtime_error("cannot write " + path.string());
  }
}

}  // namespace molvar::assetgen
