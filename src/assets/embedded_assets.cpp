/*
 * Builds the table from the embedded entries on first use, then returns that same table.
 */
#include "assets/embedded_assets.h"

namespace molvar {

const AssetTable& embeddedAssets() {
  static const AssetTable table = [] {
    const std::span<const AssetEntry> entries = embeddedAssetEntries();
    return AssetTable(std::vector<AssetEntry>(entries.begin(), entries.end()));
  }();
  return table;
}

}  // namespace molvar
