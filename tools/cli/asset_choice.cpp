/*
 * Answers asset requests from a folder or the embedded table, chosen once in the constructor. A
 * failed read returns nothing and notes the path, so the caller can carry on and later call
 * requireAll, which turns the notes into one exception. The list of missing paths is shared
 * between threads and guarded by the mutex.
 */
#include "asset_choice.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "command.h"
#if MOLVAR_CLI_EMBEDDED_ASSETS
#include "assets/embedded_assets.h"
#endif

namespace molvar::cli {
namespace {

constexpr std::size_t kMostNamed = 8;  // a whole missing folder is named by its first files and a count

std::optional<std::vector<std::uint8_t>> readFolder(const std::filesystem::path& root,
                                                    std::string_view prefix, std::string_view path) {
  // With the prefix "/assets/audio/", the request "/assets/audio/a.wav" becomes "a.wav" under the
  // root; a request outside the prefix counts as missing.
  if (!path.starts_with(prefix)) return std::nullopt;
  const std::filesystem::path relative(path.substr(prefix.size()));
  for (const auto& part : relative) {
    if (part == "..") return std::nullopt;
  }
  std::ifstream file(root / relative, std::ios::binary);
  if (!file) return std::nullopt;
  // Stream buffer iterators copy raw bytes without skipping whitespace. An empty file gives an
  // empty vector, which still counts as found.
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::optional<std::vector<std::uint8_t>> readEmbedded([[maybe_unused]] std::string_view path) {
#if MOLVAR_CLI_EMBEDDED_ASSETS
  // By the exact key: a missing texture must stay missing rather than be answered with another file.
  if (!path.starts_with('/')) return std::nullopt;
  // Table keys carry no leading slash, so "/assets/x" is looked up as "assets/x".
  AssetRead read = embeddedAssets().bytes(path.substr(1));
  if (!read.ok()) return std::nullopt;
  return std::move(read.bytes);
#else
  return std::nullopt;
#endif
}

}  // namespace

bool hasEmbeddedAssets() { return MOLVAR_CLI_EMBEDDED_ASSETS != 0; }

AssetChoice::AssetChoice(std::optional<std::filesystem::path> folder, std::string_view folderPrefix)
    : folder_(std::move(folder)), folderPrefix_(folderPrefix) {
  if (!folder_) {
    if (!hasEmbeddedAssets()) throw UsageError("this molvar-cli carries no assets; give --assets DIR");
    return;
  }
  std::error_code error;
  const auto status = std::filesystem::status(*folder_, error);
  if (error) throw UsageError("--assets '" + folder_->string() + "': " + error.message());
  // A regular file passes the status call without an error, so it is refused here with the
  // system's wording for ENOTDIR.
  if (!std::filesystem::is_directory(status)) {
    throw UsageError("--assets '" + folder_->string() + "': " + std::strerror(ENOTDIR));
  }
}

std::optional<std::vector<std::uint8_t>> AssetChoice::read(std::string_view path) const {
  auto bytes = folder_ ? readFolder(*folder_, folderPrefix_, path) : readEmbedded(path);
  if (!bytes) {
    // The lock covers the list alone; file reads happen outside it, so threads do not wait for
    // each other's loading. A path requested repeatedly is listed once.
    const std::lock_guard lock(mutex_);
    if (std::find(missing_.begin(), missing_.end(), path) == missing_.end()) missing_.emplace_back(path);
  }
  return bytes;
}

void AssetChoice::requireAll() const {
  const std::lock_guard lock(mutex_);
  if (missing_.empty()) return;
  // Sorting a copy makes the message independent of the order in which threads asked. Ten missing
  // files give "10 missing assets: ", eight names, then " and 2 more".
  std::vector<std::string> names = missing_;
  std::sort(names.begin(), names.end());
  std::string message =
      names.size() == 1 ? "missing asset " : std::to_string(names.size()) + " missing assets: ";
  for (std::size_t i = 0; i < names.size() && i < kMostNamed; ++i) message += (i > 0 ? ", " : "") + names[i];
  if (names.size() > kMostNamed) message += " and " + std::to_string(names.size() - kMostNamed) + " more";
  throw AssetMissing(message + " (in " + origin() + ")");
}

std::string AssetChoice::origin() const { return folder_ ? folder_->string() : "the embedded assets"; }

}  // namespace molvar::cli
