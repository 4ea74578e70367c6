// The 28 sounds: three impact variants per material, the two movement sounds, the interface click and
// one ambience loop per stage environment.
#pragma once

#include <string>
#include <vector>

#include "asset_file.h"

namespace molvar::assetgen {

struct SoundEntry {
  std::string name;  // file "audio/<name>.wav"
  float seconds;
  bool loop;  // repeats end to start, so its end must run into its start
};

const std::vector<SoundEntry>& soundTable();

std::vector<AssetFile> generateImpactSounds();
std::vector<AssetFile> generateEffectSounds();  // roll, scrape, click
std::vector<AssetFile> generateAmbienceLoops();

}  // namespace molvar::assetgen
