/*
 * Strips the asset prefix, joins the rest to the root folder and reads that file whole, answering
 * nothing when it declines the path or cannot open the file.
 */
#include "render/asset_source.h"

#include <fstream>
#include <iterator>

namespace molvar {
namespace {

constexpr std::string_view kAssetPrefix = "/assets/";

}  // namespace

std::optional<std::vector<std::uint8_t>> DirectoryAssetSource::read(std::string_view path) const {
  if (!path.starts_with(kAssetPrefix)) return std::nullopt;
  const std::filesystem::path relative(path.substr(kAssetPrefix.size()));
  // Whole components are compared, so a name such as "a..b" still passes.
  for (const auto& part : relative) {
    if (part == "..") return std::nullopt;
  }
  std::ifstream file(root_ / relative, std::ios::binary);
  if (!file) return std::nullopt;
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace molvar
