/*
 * Checks how stored preferences are cleaned when read and how the first language is chosen from
 * the system's locale variables. A field is judged by itself, so one bad value does not cost the
 * others, and what is written reads back the same.
 */
#include "scene/storage/preferences_reading.h"

#include <gtest/gtest.h>

#include "scene/scene_json.h"

namespace molvar {
namespace {

using nlohmann::json;

TEST(PreferencesReading, CleansEachFieldOnItsOwn) {
  const json stored = {{"master", 5},      {"sensitivity", 0},  {"shadows", 3},    {"fps", 45},
                       {"language", "de"}, {"autoSave", "yes"}, {"physics", -0.5}, {"quality", "ultra"},
                       {"shake", true},    {"slow", 0.5},       {"theme", "dark"}};
  // Fields not set below keep their defaults: fps 45, the language de and the text yes are not
  // accepted, and the unknown theme is ignored. Numbers out of range go to the nearest bound, as
  // -0.5 to 0 and 3 to 2.
  Preferences expected = defaultPreferences();
  expected.master = 1;
  expected.sensitivity = 0.2;
  expected.shadows = 2;
  expected.physics = 0;
  expected.quality = Quality::ultra;
  expected.shake = true;
  expected.slow = 0.5;
  EXPECT_EQ(preferencesFromJson(stored), expected);
}

TEST(PreferencesReading, FallsBackFieldByField) {
  struct Case {
    const char* name;
    json stored;
  };
  // Nothing is converted: the text 60 is no fps, and 1 is not true.
  const Case cases[] = {
      {"a list", json::array({1, 2})},
      {"text", "preferences"},
      {"null", nullptr},
      {"an empty record", json::object()},
      {"only wrong values",
       {{"fps", "60"}, {"slow", 0.3}, {"ui", "loud"}, {"reduced", 1}, {"language", nullptr}, {"quality", 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(preferencesFromJson(c.stored), defaultPreferences());
  }
}

TEST(PreferencesReading, ReadsBackWhatIsStored) {
  Preferences preferences;
  preferences.language = Language::en;
  preferences.fps = 0;
  preferences.dust = 0.125;
  preferences.autoSlow = true;
  preferences.slow = 0.1;
  EXPECT_EQ(preferencesFromJson(json::parse(toJson(preferences).dump())), preferences);
}

TEST(PreferencesReading, AFirstStartTakesTheSystemsLanguageWhenItIsTurkishOrEnglish) {
  struct Case {
    const char* name;
    LocaleVariables variables;
    Language language;
  };
  // The variables stand in the order LANGUAGE, LC_ALL, LC_MESSAGES, LANG; null means unset. The
  // first set one after LANGUAGE gives the locale, but LANGUAGE's entries are tried before it
  // unless that locale is C. With no match, Turkish is the answer.
  const Case cases[] = {
      {"nothing set", {}, Language::tr},
      {"LANG English", {nullptr, nullptr, nullptr, "en_GB.UTF-8"}, Language::en},
      {"LANG Turkish", {nullptr, nullptr, nullptr, "tr_TR.UTF-8"}, Language::tr},
      {"LANG German", {nullptr, nullptr, nullptr, "de_DE.UTF-8"}, Language::tr},
      {"LANG C", {nullptr, nullptr, nullptr, "C.UTF-8"}, Language::tr},
      {"LC_MESSAGES over LANG", {nullptr, nullptr, "en_US.UTF-8", "tr_TR.UTF-8"}, Language::en},
      {"LC_ALL over both", {nullptr, "tr_TR", "en_US.UTF-8", "en_US.UTF-8"}, Language::tr},
      {"an empty LC_ALL is unset", {nullptr, "", nullptr, "en_US@euro"}, Language::en},
      {"LANGUAGE's first known entry", {"de:en:tr", nullptr, nullptr, "tr_TR.UTF-8"}, Language::en},
      {"LANGUAGE with no known entry", {"de:fr", nullptr, nullptr, "en_US.UTF-8"}, Language::en},
      {"LANGUAGE unheard under C", {"en", nullptr, nullptr, "C"}, Language::tr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(languageOfLocale(c.variables), c.language);
  }
}

}  // namespace
}  // namespace molvar
