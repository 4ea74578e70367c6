// Who the program is to the desktop: the names the window system, the task bar and the per-user folders
// know it by.
#pragma once

#include <string_view>

#include "base/version.h"

namespace molvar {

inline constexpr std::string_view kProductName = "Molvar";
inline constexpr std::string_view kProductVersion = kVersion;
inline constexpr std::string_view kApplicationId = "app.molvar.Molvar";

// Sets the application's name, version and desktop identity. With no organisation name, the per-user
// application-data folder is ".../Molvar" on every platform.
void applyApplicationIdentity();

}  // namespace molvar
