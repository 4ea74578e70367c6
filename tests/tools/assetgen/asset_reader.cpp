/*
 * Joins a relative path onto the assets folder that MOLVAR_ASSETS_DIR fixes at build time, and
 * reads a whole file there into memory as bytes.
 */
#include "tools/assetgen/asset_reader.h"

#include <fstream>
#include <iterator>

namespace molvar::testing {

std::string assetPath(const std::string& relative) { return std::string(MOLVAR_ASSETS_DIR) + "/" + relative; }

std::optional<assetgen::Bytes> readAsset(const std::string& relative) {
  std::ifstream in(assetPath(relative), std::ios::binary);
  if (!in) return std::nullopt;
  return assetgen::Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace molvar::testing
