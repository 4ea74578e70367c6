// Every generated asset, in groups that can be made independently (and so in parallel, or one at a
// time in a test). A group's files are a pure function of the code: no clock, no unseeded randomness.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "asset_file.h"

namespace molvar::assetgen {

struct AssetGroup {
  std::string name;  // "textures/concrete", "audio/impacts", "environment", "branding", ...
  std::function<std::vector<AssetFile>()> generate;
};

const std::vector<AssetGroup>& assetGroups();

// Writes each file under `root`, creating folders; throws std::runtime_error on a write failure.
void writeAssetFiles(const std::string& root, const std::vector<AssetFile>& files);

}  // namespace molvar::assetgen
