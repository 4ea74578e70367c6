// An embedded picture, decoded: the one way the interface and the host read the images they show.
#pragma once

#include <string_view>

#include <QImage>

#include "assets/asset_table.h"

namespace molvar {

// The image stored under exactly this key; a null image when the key is missing, the entry damaged or the
// bytes not a picture Qt can read.
QImage image(const AssetTable& assets, std::string_view key);

}  // namespace molvar
