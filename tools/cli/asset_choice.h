// Where a command reads the program's assets: the table built into molvar-cli, or a folder given with
// --assets. A file that is asked for and not there fails the command by name; a picture without its
// textures or a mix without its sounds is never handed out as if it were whole.
#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "render/asset_source.h"

namespace molvar::cli {

// Assets that a command needed and could not read; main prints the message and exits with status 1.
class AssetMissing : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr int kFailureStatus = 1;

class AssetChoice : public AssetSource {
 public:
  // The embedded table without a folder; a folder must exist (a UsageError names it and the system's
  // reason otherwise) and stands for the request paths under `folderPrefix`. A build without the table
  // needs the folder.
  explicit AssetChoice(std::optional<std::filesystem::path> folder,
                       std::string_view folderPrefix = "/assets/");

  // The bytes of "/assets/<rest>"; a path with no file is remembered for requireAll().
  std::optional<std::vector<std::uint8_t>> read(std::string_view path) const override;

  // Throws AssetMissing naming every asset that was asked for and not found, and where it was looked for.
  void requireAll() const;

  // "the embedded assets", or the folder.
  std::string origin() const;

 private:
  std::optional<std::filesystem::path> folder_;
  std::string folderPrefix_;
  mutable std::mutex mutex_;  // the renderer decodes textures on several threads
  mutable std::vector<std::string> missing_;
};

// Whether this molvar-cli carries the assets table (the sanitizer build has none).
bool hasEmbeddedAssets();

}  // namespace molvar::cli
