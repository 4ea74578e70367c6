/*
 * Checks that the store file's text round-trips and that a damaged text still yields what can be
 * saved from it. StoreContents goes through storeFileText and back through parseStoreFile, which
 * returns the entries in order together with one damaged flag for the whole text.
 */
#include "scene/storage/store_file.h"

#include <gtest/gtest.h>

namespace molvar {
namespace {

using Entries = std::vector<StoreEntry>;

TEST(StoreFile, WritesAndReadsTextValues) {
  StoreContents contents;
  contents.put("molvar.v1.preferences", R"({"language":"en"})");
  contents.put("molvar.v1.draft", "quote \" backslash \\ newline \n Köprü");
  // An entry can exist in memory without a text; the writer leaves it out, so three entries go in
  // and two come back, and the file still reads as undamaged.
  contents.put("molvar.v1.lost", std::nullopt);
  const StoreContents read = parseStoreFile(storeFileText(contents));
  EXPECT_FALSE(read.damaged);
  ASSERT_EQ(read.entries.size(), 2u) << "an unreadable value is not written";
  EXPECT_EQ(*read.find("molvar.v1.draft")->text, *contents.find("molvar.v1.draft")->text);
  EXPECT_EQ(*read.find("molvar.v1.preferences")->text, R"({"language":"en"})");
}

TEST(StoreFile, JudgesEachKeyOnItsOwn) {
  struct Case {
    const char* name;
    std::string text;
    Entries expected;
    bool damaged;
  };
  // An entry with {} for its text has a key but no usable value; the third field keeps what was
  // found there. Cut inside a value, the escapes read so far are resolved, so [{\"id\": \"x is
  // kept as [{"id": "x, and a half-written escape or character is dropped. A missing final brace
  // marks the file damaged but costs no entry. In the nested record the "}" inside a string must
  // not end it early.
  const Case cases[] = {
      {"empty file", "", {}, false},
      {"sound file", R"({"a": "1", "b": "2"})", {{"a", "1"}, {"b", "2"}}, false},
      {"a value of the wrong type",
       R"({"a": "1", "b": 2, "c": "3"})",
       {{"a", "1"}, {"b", {}, "2"}, {"c", "3"}},
       true},
      {"truncated inside a value",
       R"({"a": "1", "b": "[{\"id\": \"x)",
       {{"a", "1"}, {"b", {}, R"([{"id": "x)"}},
       true},
      {"truncated inside an escape", R"({"a": "1", "b": "x\u00)", {{"a", "1"}, {"b", {}, "x"}}, true},
      {"truncated inside a character", "{\"a\": \"1\", \"b\": \"K\xC3", {{"a", "1"}, {"b", {}, "K"}}, true},
      {"truncated after the colon", R"({"a": "1", "b": )", {{"a", "1"}, {"b", {}}}, true},
      {"truncated inside a key", R"({"a": "1", "b)", {{"a", "1"}}, true},
      {"truncated after a comma", "{\"a\": \"1\",", {{"a", "1"}}, true},
      {"missing closing brace", R"({"a": "1", "b": "2")", {{"a", "1"}, {"b", "2"}}, true},
      {"garbage after a value", R"({"a": "1", "b": "2" !!!)", {{"a", "1"}, {"b", "2"}}, true},
      {"a wrongly typed record kept apart",
       R"({"a": {"x": [1, "}"]}, "b": "2")",
       {{"a", {}, R"({"x": [1, "}"]})"}, {"b", "2"}},
       true},
      {"not JSON at all", "\x01zzz", {}, true},
      {"a list", R"(["a", "b"])", {}, true},
      {"invalid UTF-8 in one value", "{\"a\": \"\xFF\", \"b\": \"2\"", {{"a", {}}, {"b", "2"}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const StoreContents read = parseStoreFile(c.text);
    EXPECT_EQ(read.entries, c.expected);
    EXPECT_EQ(read.damaged, c.damaged);
  }
}

TEST(StoreFile, LastOfRepeatedKeysWins) {
  const StoreContents read = parseStoreFile(R"({"a": "1", "a": "2")");
  // Stops the test here unless exactly one entry is left, since the next line indexes the list.
  ASSERT_EQ(read.entries.size(), 1u);
  EXPECT_EQ(read.entries[0].text, "2");
}

}  // namespace
}  // namespace molvar
