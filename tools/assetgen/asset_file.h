// One generated file: its path under assets/ and its exact bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace molvar::assetgen {

using Bytes = std::vector<std::uint8_t>;

struct AssetFile {
  std::string path;  // relative to assets/, e.g. "materials/concrete/color.webp"
  Bytes bytes;
};

}  // namespace molvar::assetgen
