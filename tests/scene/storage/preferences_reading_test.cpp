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

}  // namespace
}  // namespace molvar
