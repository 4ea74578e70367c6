/*
 * Checks the text helpers that work on UTF-8 input but measure in UTF-16 units: counting,
 * trimming, cutting to a length and telling letters and digits from the rest. Malformed bytes run
 * through these tests, and each helper has its own answer to them.
 */
#include "scene/storage/unicode_text.h"

#include <gtest/gtest.h>

namespace molvar {
namespace {

TEST(UnicodeText, CountsUtf16UnitsOfWellFormedTextOnly) {
  struct Case {
    const char* name;
    std::string text;
    std::optional<std::size_t> units;
  };
  // A character outside the basic plane counts as two units, others as one, whatever their byte
  // length. One malformed sequence leaves the whole text without a count, even after sound
  // letters.
  const Case cases[] = {
      {"ascii", "abc", 3},
      {"two-byte letters", "ğşı", 3},
      {"three-byte", "橋…", 2},
      {"outside the basic plane", "\U0001F9F1", 2},
      {"a lone continuation byte", "a\x80", std::nullopt},
      {"overlong slash", "\xC0\xAF", std::nullopt},
      {"an encoded surrogate", "\xED\xA0\x80", std::nullopt},
      {"past U+10FFFF", "\xF4\x90\x80\x80", std::nullopt},
      {"cut short", "\xE6\xA9", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(utf16Length(c.text), c.units);
  }
}

TEST(UnicodeText, TrimsUnicodeWhiteSpace) {
  EXPECT_EQ(trimWhiteSpace(" \t\u00A0Köprü 3\u3000\n"), "Köprü 3");
  EXPECT_EQ(trimWhiteSpace("\u2028\u2029"), "");
  EXPECT_EQ(trimWhiteSpace("\xEF\xBB\xBFname"), "name");
  EXPECT_EQ(trimWhiteSpace("a\xFF "), "a\xFF") << "malformed bytes are content";
}

TEST(UnicodeText, CutsAtWholeCodePoints) {
  // The brick takes units three and four, so a limit of 3 would split it and it is left out whole;
  // a limit of 4 takes it in.
  EXPECT_EQ(leadingUtf16Units("ab\U0001F9F1c", 3), "ab");
  EXPECT_EQ(leadingUtf16Units("ab\U0001F9F1c", 4), "ab\U0001F9F1");
  EXPECT_EQ(leadingUtf16Units("ğş", 1), "ğ");
  EXPECT_EQ(leadingUtf16Units("abc", 10), "abc");
}

TEST(UnicodeText, KnowsLettersAndDigitsOfEveryScript) {
  for (const char32_t kept : {U'a', U'Z', U'7', U'ğ', U'İ', U'ı', U'Ж', U'橋', U'٣', U'ß', U'\U00020000'}) {
    EXPECT_TRUE(isLetterOrDigit(kept)) << std::hex << static_cast<unsigned>(kept);
  }
  for (const char32_t other :
       {U' ', U'-', U'_', U'.', U'!', U'…', U'·', U'\u0301', U'\U0001F9F1', kMalformedCodePoint}) {
    EXPECT_FALSE(isLetterOrDigit(other)) << std::hex << static_cast<unsigned>(other);
  }
}

}  // namespace
}  // namespace molvar
