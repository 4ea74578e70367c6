/*
 * Edits the process environment in place, single-folder variables first and then the
 * colon-separated lists, so no other thread may be reading the environment meanwhile.
 */
#include "main/xdg_folders.h"

#include <cstdlib>
#include <sstream>
#include <string>

namespace molvar {

void dropRelativeXdgPaths() {
  for (const char* name :
       {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && value[0] != '\0' && value[0] != '/') ::unsetenv(name);
  }
  for (const char* name : {"XDG_DATA_DIRS", "XDG_CONFIG_DIRS"}) {
    const char* value = std::getenv(name);
    if (value == nullptr) continue;
    std::istringstream entries(value);
    std::string kept;
    for (std::string entry; std::getline(entries, entry, ':');) {
      // Empty entries go too: "share:/usr/share::/opt" becomes "/usr/share:/opt".
      if (entry.starts_with('/')) kept += (kept.empty() ? "" : ":") + entry;
    }
    // A list left with no absolute entry is unset, not set to an empty string.
    if (kept.empty()) {
      ::unsetenv(name);
    } else if (kept != value) {
      ::setenv(name, kept.c_str(), 1);
    }
  }
}

}  // namespace molvar
