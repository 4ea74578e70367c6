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

// The locale variables of the environment, as the C library reads them (null when unset).
struct LocaleVariables {
  const char* language = nullptr;  // LANGUAGE: a colon-separated list of preferred languages
  const char* all = nullptr;       // LC_ALL
  const char* messages = nullptr;  // LC_MESSAGES
  const char* lang = nullptr;      // LANG
};

// The interface language the system asks for at a first start: the first of LANGUAGE's entries that is
// Turkish or English, else the locale LC_ALL, LC_MESSAGES or LANG names (the first one set) when it is
// Turkish or English, else Turkish.
Language languageOfLocale(const LocaleVariables& variables);
// The same for this process's environment.
Language systemLanguage();

}  // namespace molvar
