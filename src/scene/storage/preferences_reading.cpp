/*
 * Turns stored JSON into Preferences that stay within range, and picks a language from the locale
 * environment variables. Reading starts from the defaults, and each small helper overwrites its
 * target only when the stored value is usable, so a missing or wrong entry costs that one setting
 * and nothing else. The language half keeps the choice apart from the environment lookup, so it
 * can be run on given values.
 */
#include "scene/storage/preferences_reading.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "scene/pieces.h"

namespace molvar {
namespace {

using nlohmann::json;

constexpr std::array<double, 3> kFrameLimits{0, 30, 60};
constexpr std::array<double, 3> kSlowRates{0.1, 0.25, 0.5};
constexpr double kMaxShadows = 2;
constexpr double kMinSensitivity = 0.2;
constexpr double kMaxSensitivity = 2;

const json* field(const json& record, std::string_view name) {
  const auto it = record.find(name);
  return it == record.end() ? nullptr : &*it;
}

// Integers pass too, converted to double, so 30 and 30.0 are the same to the callers.
std::optional<double> finiteNumber(const json* value) {
  if (value == nullptr || !value->is_number()) return std::nullopt;
  const double x = value->get<double>();
  if (!std::isfinite(x)) return std::nullopt;
  return x;
}

// Exact comparison works even for 0.1, because the JSON text and the literal round to the same
// double. A value between the choices is not rounded to the nearest: an fps of 45 leaves the
// default.
template <std::size_t N>
void takeOneOf(const json* value, const std::array<double, N>& allowed, double& out) {
  const auto x = finiteNumber(value);
  if (x && std::find(allowed.begin(), allowed.end(), *x) != allowed.end()) out = *x;
}

// Out-of-range numbers are pulled to the nearer limit rather than dropped: a sensitivity of 5
// becomes 2, and 0.05 becomes 0.2.
void takeClamped(const json* value, double min, double max, double& out) {
  if (const auto x = finiteNumber(value)) out = clamp(*x, min, max);
}

void takeFlag(const json* value, bool& out) {
  if (value != nullptr && value->is_boolean()) out = value->get<bool>();
}

template <typename Enum>
void takeKey(const json* value, std::optional<Enum> (*parse)(std::string_view), Enum& out) {
  if (value == nullptr || !value->is_string()) return;
  if (const auto parsed = parse(value->get_ref<const std::string&>())) out = *parsed;
}

}  // namespace

Preferences preferencesFromJson(const nlohmann::json& value) {
  Preferences preferences = defaultPreferences();
  if (!value.is_object()) return preferences;

  takeKey(field(value, "language"), parseLanguage, preferences.language);
  takeKey(field(value, "quality"), parseQuality, preferences.quality);
  // The detour through a double lets fps share takeOneOf; the allowed rates are whole numbers, so
  // the cast back loses nothing.
  double fps = preferences.fps;
  takeOneOf(field(value, "fps"), kFrameLimits, fps);
  preferences.fps = static_cast<int>(fps);

  takeClamped(field(value, "master"), 0, 1, preferences.master);
  takeClamped(field(value, "physics"), 0, 1, preferences.physics);
  takeClamped(field(value, "ambient"), 0, 1, preferences.ambient);
  takeClamped(field(value, "ui"), 0, 1, preferences.ui);
  takeClamped(field(value, "dust"), 0, 1, preferences.dust);
  takeClamped(field(value, "particles"), 0, 1, preferences.particles);
  takeClamped(field(value, "shadows"), 0, kMaxShadows, preferences.shadows);
  takeClamped(field(value, "sensitivity"), kMinSensitivity, kMaxSensitivity, preferences.sensitivity);

  takeFlag(field(value, "shake"), preferences.shake);
  takeFlag(field(value, "reduced"), preferences.reduced);
  takeFlag(field(value, "autoSave"), preferences.autoSave);
  takeFlag(field(value, "autoSlow"), preferences.autoSlow);
  takeFlag(field(value, "qualityChosen"), preferences.qualityChosen);

  takeOneOf(field(value, "slow"), kSlowRates, preferences.slow);
  return preferences;
}

// --- The system's language --------------------------------------------------------------------------------

namespace {

// "tr_TR.UTF-8", "tr", "en_GB@euro": the language is what comes before the territory, codeset or modifier.
std::optional<Language> languageOfName(std::string_view name) {
  // Without a separator find_first_of gives npos and the whole name is the code. The match is
  // case-sensitive.
  const std::string_view code = name.substr(0, name.find_first_of("_.@-"));
  if (code == "tr") return Language::tr;
  if (code == "en") return Language::en;
  return std::nullopt;
}

bool isSet(const char* value) { return value && *value; }

}  // namespace

Language languageOfLocale(const LocaleVariables& variables) {
  // The first non-empty variable wins, so an empty LC_ALL does not hide LANG. The last choice may
  // still be null or empty, hence the second check before a string_view is built from it.
  const char* locale = isSet(variables.all)        ? variables.all
                       : isSet(variables.messages) ? variables.messages
                                                   : variables.lang;
  const std::string_view named = isSet(locale) ? std::string_view(locale) : std::string_view();
  // As gettext does, LANGUAGE is only heard when a locale other than "C" is in force.
  if (isSet(variables.language) && !named.empty() && named != "C" && named != "POSIX") {
    std::string_view list(variables.language);
    // Entries are tried in order of preference: "de:en" skips "de" and gives English, even under a
    // Turkish locale. If none matches, the locale itself decides below.
    while (!list.empty()) {
      const std::size_t colon = list.find(':');
      if (const auto found = languageOfName(list.substr(0, colon))) return *found;
      list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
    }
  }
  // Turkish is the fallback for an unset locale, "C" or another language such as "de_DE".
  return languageOfName(named).value_or(Language::tr);
}

// The values are matched by position, so their order must follow the fields of LocaleVariables.
Language systemLanguage() {
  return languageOfLocale(
      {std::getenv("LANGUAGE"), std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG")});
}

}  // namespace molvar
