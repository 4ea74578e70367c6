#include "scene/storage/store_location.h"

#include <cstdlib>

namespace molvar {
namespace {

namespace fs = std::filesystem;

std::string valueOr(const EnvironmentLookup& lookup, const char* name, std::string fallback = {}) {
  const std::optional<std::string> value = lookup(name);
  return value && !value->empty() ? *value : fallback;
}

}  // namespace

std::optional<std::string> processEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

std::optional<fs::path> defaultStoreFolder(const EnvironmentLookup& lookup) {
#if defined(_WIN32)
  const std::string roaming = valueOr(lookup, "APPDATA");
  if (roaming.empty()) return std::nullopt;
  return fs::path(roaming) / kStoreFolderName;
#else
  // As Qt reads them: an unset or empty HOME is the root folder, cleaned of a trailing slash, and the data
  // folder is joined to it with one more slash (so a home of "/" gives "//.local/share").
  std::string home = fs::path(valueOr(lookup, "HOME", "/")).lexically_normal().string();
  if (home.size() > 1 && home.back() == '/') home.pop_back();
#if defined(__APPLE__)
  return fs::path(home) / "Library/Application Support" / kStoreFolderName;
#else
  // A relative XDG_DATA_HOME is invalid and ignored, as the program ignores it (dropRelativeXdgPaths).
  std::string dataHome = valueOr(lookup, "XDG_DATA_HOME", home + "/.local/share");
  if (!dataHome.starts_with('/')) dataHome = home + "/.local/share";
  return fs::path(dataHome + "/" + std::string(kStoreFolderName));
#endif
#endif
}

}  // namespace molvar
