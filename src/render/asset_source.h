// Where the renderer reads its embedded files ("/assets/materials/wood/color.webp"): the program plugs
// in its embedded asset table, tools and tests a folder on disk.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace molvar {

class AssetSource {
 public:
  virtual ~AssetSource() = default;
  // The bytes of the asset at `path` (starting "/assets/"), or nothing when there is none. Called from
  // several threads at once while textures decode side by side.
  virtual std::optional<std::vector<std::uint8_t>> read(std::string_view path) const = 0;
};

// Serves "/assets/<rest>" from "<root>/<rest>"; paths that climb out of the root are refused.
class DirectoryAssetSource : public AssetSource {
 public:
  explicit DirectoryAssetSource(std::filesystem::path root) : root_(std::move(root)) {}
  std::optional<std::vector<std::uint8_t>> read(std::string_view path) const override;

 private:
  std::filesystem::path root_;
};

class NoAssets : public AssetSource {
 public:
  std::optional<std::vector<std::uint8_t>> read(std::string_view) const override { return std::nullopt; }
};

}  // namespace molvar
