// Turning a stored Preferences value back into a complete record, one field at a time.
#pragma once

#include <nlohmann/json.hpp>

#include "scene/document.h"

namespace molvar {

// Starts from defaultPreferences and takes each stored field that is acceptable: the enumerated fields
// (language, quality, fps, slow) and the flags only when they hold an allowed value, the levels when they
// are finite numbers, clamped into their ranges. Anything else keeps its default; a value that is not a
// record gives the defaults whole.
Preferences preferencesFromJson(const nlohmann::json& value);

}  // namespace molvar
