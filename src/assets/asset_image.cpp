/*
 * Looks an asset up and lets Qt work out the picture format from its bytes.
 */
#include "assets/asset_image.h"

namespace molvar {

QImage image(const AssetTable& assets, std::string_view key) {
  const AssetRead read = assets.bytes(key);
  if (!read.ok()) return {};
  return QImage::fromData(read.bytes.data(), static_cast<int>(read.bytes.size()));
}

}  // namespace molvar
