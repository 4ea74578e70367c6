// Where the program keeps its store when nobody says otherwise: the per-user application-data folder, as
// Qt's QStandardPaths::AppDataLocation names it for an application called Molvar with no organisation.
// Computed here without Qt, so that the command line finds the program's own store.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace molvar {

inline constexpr std::string_view kStoreFolderName = "Molvar";

// An environment variable's value, or nothing when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;
std::optional<std::string> processEnvironment(const char* name);

// Linux and other XDG desktops: $XDG_DATA_HOME/Molvar, or $HOME/.local/share/Molvar when XDG_DATA_HOME is
// empty or relative. Windows: %APPDATA%\Molvar. macOS: ~/Library/Application Support/Molvar. Nothing when the
// environment names no home at all.
std::optional<std::filesystem::path> defaultStoreFolder(const EnvironmentLookup& lookup = processEnvironment);

}  // namespace molvar
