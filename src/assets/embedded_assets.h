// The assets folder as it was when the program was built, inside the executable.
#pragma once

#include <span>

#include "assets/asset_table.h"

namespace molvar {

const AssetTable& embeddedAssets();

// Written by molvar-embed at build time.
std::span<const AssetEntry> embeddedAssetEntries();

}  // namespace molvar
