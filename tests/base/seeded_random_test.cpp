#include "base/seeded_random.h"

#include <gtest/gtest.h>

namespace molvar {
namespace {

TEST(SeededRandom, AbcGivesTheKnownSequence) {
  SeededRandom random("abc");
  EXPECT_EQ(random.state(), 440920331u);
  const std::uint32_t states[] = {196718008u, 4292404575u, 2367547430u};
  const double values[] = {0.0458019804, 0.9994033200, 0.5512375920};
  for (int i = 0; i < 3; ++i) {
    const double value = random.next();
    EXPECT_EQ(random.state(), states[i]);
    EXPECT_EQ(value, states[i] / 4294967296.0);
    EXPECT_NEAR(value, values[i], 1e-10);
  }
}

TEST(SeededRandom, EmptySeedStartsAtTheOffsetBasisAndStillRuns) {
  SeededRandom random("");
  EXPECT_EQ(random.state(), 2166136261u);
  for (int i = 0; i < 1000; ++i) {
    const double value = random.next();
    ASSERT_GE(value, 0.0);
    ASSERT_LT(value, 1.0);
    ASSERT_NE(random.state(), 0u);
  }
}

TEST(SeededRandom, OnlyTheHighSurrogateOfAnAstralCharacterCounts) {
  // U+1F600 and U+1F601 share the high surrogate D83D; U+10400 has D801.
  SeededRandom first("a\xF0\x9F\x98\x80");
  SeededRandom second("a\xF0\x9F\x98\x81");
  SeededRandom other("a\xF0\x90\x90\x80");
  EXPECT_EQ(first.state(), second.state());
  EXPECT_NE(first.state(), other.state());
  // The high surrogate alone hashes the same as the whole character.
  EXPECT_EQ(first.state(), SeededRandom("a\xED\xA0\xBD").state());
  for (int i = 0; i < 5; ++i) EXPECT_EQ(first.next(), second.next());
}

TEST(SeededRandom, CharactersBelowTheAstralPlanesHashTheirCodePoint) {
  // "ü" is one code point (U+00FC), hashed as 0xFC and not as its two UTF-8 bytes.
  std::uint32_t expected = 2166136261u;
  expected = (expected ^ 0xFCu) * 16777619u;
  EXPECT_EQ(SeededRandom("\xC3\xBC").state(), expected);
}

}  // namespace
}  // namespace molvar
