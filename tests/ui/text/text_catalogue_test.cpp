/*
 * Checks the two-language text table from three sides: the table as a whole, the exact bytes of
 * chosen entries, and the answers of the lookup functions. The first test walks textCatalogue for
 * both languages and compares each entry with what lookupText returns for its key, so the table
 * and the lookup cannot drift apart. The later tests pin single texts, counted forms and the
 * answer to an unknown key.
 */
#include "ui/text/text_catalogue.h"

#include <set>
#include <string>

#include <gtest/gtest.h>

namespace molvar {
namespace {

// Exact rather than a minimum, so adding or removing a key in the catalogue means changing this
// number too.
constexpr std::size_t kKeyCount = 243;

// A set drops repeated keys, so duplicates show up in the table's own size and not here. The set
// holds views, so the characters behind the keys must outlive it.
std::set<std::string_view> keysOf(Language language) {
  std::set<std::string_view> keys;
  for (const TextEntry& entry : textCatalogue(language)) keys.insert(entry.key);
  return keys;
}

TEST(TextCatalogue, BothLanguagesHoldTheSameKeys) {
  const auto turkish = keysOf(Language::tr);
  const auto english = keysOf(Language::en);
  EXPECT_EQ(turkish.size(), kKeyCount);
  EXPECT_EQ(textCatalogue(Language::tr).size(), kKeyCount) << "no key twice";
  EXPECT_EQ(textCatalogue(Language::en).size(), kKeyCount) << "no key twice";
  // Equal sets carry the count of 243 distinct keys over to English, which is what makes the
  // English size check above prove that no key is repeated.
  EXPECT_EQ(turkish, english);
  for (const Language language : {Language::tr, Language::en}) {
    for (const TextEntry& entry : textCatalogue(language)) {
      EXPECT_FALSE(entry.text.empty()) << entry.key;
      EXPECT_EQ(lookupText(entry.key, language), entry.text);
    }
  }
}

TEST(TextCatalogue, TypographicCharactersSurviveByteForByte) {
  struct Case {
    std::string_view key;
    Language language;
    std::string_view bytes;
  };
  // Some literals are split because a hex escape swallows each hex digit that follows it: without
  // the break, \xBC followed by "dyo" would be read as \xBCd.
  const Case cases[] = {
      {"loading", Language::tr,
       "St\xC3\xBC"
       "dyo y\xC3\xBCkleniyor\xE2\x80\xA6"},
      {"loading", Language::en, "Loading studio\xE2\x80\xA6"},
      {"selectHint", Language::en, "Left click select  \xC2\xB7  Right drag orbit  \xC2\xB7  Scroll zoom"},
      {"freeHint", Language::tr,
       "W A S D hareket  \xC2\xB7  Q E y\xC3\xBCksel / al\xC3\xA7"
       "al  \xC2\xB7  Sa\xC4\x9F s\xC3\xBCr\xC3\xBCkle bak"},
      {"wind", Language::tr, "R\xC3\xBCzg\xC3\xA2r"},
      {"build", Language::tr,
       "\xC4\xB0n\xC5\x9F"
       "a"},
      {"lab", Language::tr, "Fizik laboratuvar\xC4\xB1"},
      {"limit", Language::tr, "Nesne s\xC4\xB1n\xC4\xB1r\xC4\xB1na ula\xC5\x9F\xC4\xB1ld\xC4\xB1."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key));
    EXPECT_EQ(lookupText(c.key, c.language), c.bytes);
  }
}

TEST(TextCatalogue, StartFailureNamesOpenGl) {
  EXPECT_EQ(lookupText("unavailable", Language::en),
            "The 3D studio could not start. Check OpenGL 3.3 support and retry.");
  EXPECT_EQ(lookupText("unavailable", Language::tr),
            "3B st\xC3\xBC"
            "dyo ba\xC5\x9Flat\xC4\xB1lamad\xC4\xB1. OpenGL 3.3 deste\xC4\x9Fini kontrol et ve tekrar dene.");
  for (const Language language : {Language::tr, Language::en}) {
    for (const TextEntry& entry : textCatalogue(language)) {
      EXPECT_EQ(entry.text.find("WebGL"), std::string_view::npos) << entry.key;
    }
  }
}

TEST(TextCatalogue, CountsTakeEachLanguagesPluralForm) {
  struct Case {
    long long count;
    Language language;
    std::string_view text;
  };
  // English has the singular for exactly 1: 11 and 91 end in 1 but stay plural, and so does -1.
  // Turkish keeps one form after each number.
  const Case cases[] = {
      {0, Language::en, "0 steps"},         {1, Language::en, "1 step"},
      {2, Language::en, "2 steps"},         {11, Language::en, "11 steps"},
      {91, Language::en, "91 steps"},       {-1, Language::en, "-1 steps"},
      {0, Language::tr, "0 ad\xC4\xB1m"},   {1, Language::tr, "1 ad\xC4\xB1m"},
      {91, Language::tr, "91 ad\xC4\xB1m"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.count) + (c.language == Language::tr ? " tr" : " en"));
    EXPECT_EQ(countedText(c.count, "stepCount", c.language), c.text);
  }
  EXPECT_EQ(countedText(1, "objectCount", Language::en), "1 Object");
  EXPECT_EQ(countedText(35, "objectCount", Language::en), "35 Objects");
  EXPECT_EQ(countedText(1, "objectCount", Language::tr), "1 Nesne");
}

TEST(TextCatalogue, UnknownKeyShowsEmpty) {
  EXPECT_EQ(lookupText("noSuchKey", Language::tr), "");
  EXPECT_EQ(lookupText("", Language::en), "");
  EXPECT_EQ(lookupText("saveFailed", Language::en),
            "Local storage could not save the scene. You can export it.");
}

}  // namespace
}  // namespace molvar
