/*
 * Folds a text into a 32-bit state, one UTF-16 unit per code point, and then steps that state for
 * each number drawn. The same seed and number of calls therefore give the same value.
 */
#include "base/seeded_random.h"

namespace molvar {
namespace {

constexpr std::uint32_t kFnvOffsetBasis = 2166136261u;
constexpr std::uint32_t kFnvPrime = 16777619u;

// Decodes one UTF-8 code point starting at `at` and advances past it.
std::uint32_t nextCodePoint(std::string_view text, std::size_t& at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  int length = 1;
  std::uint32_t point = lead;
  if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    point = lead & 0x07u;
  } else if (lead >= 0xE0) {
    length = 3;
    point = lead & 0x0Fu;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    point = lead & 0x1Fu;
  }
  if (length == 1 || at + length > text.size()) {
    ++at;
    return lead;
  }
  for (int i = 1; i < length; ++i) {
    const auto trail = static_cast<unsigned char>(text[at + i]);
    // Only the lead byte is consumed, so the bytes after it are read afresh: C3 41 yields 0xC3,
    // then 0x41.
    if ((trail & 0xC0u) != 0x80u) {
      ++at;
      return lead;
    }
    // Each trail byte adds six bits: C3 A9 gives 3 * 64 + 41 = 0xE9.
    point = (point << 6) | (trail & 0x3Fu);
  }
  at += length;
  return point;
}

// The first UTF-16 code unit of a code point.
std::uint32_t firstUtf16Unit(std::uint32_t point) {
  if (point < 0x10000u) return point;
  // U+1F600 gives 0xD800 + 0x3D = 0xD83D.
  return 0xD800u + ((point - 0x10000u) >> 10);
}

}  // namespace

SeededRandom::SeededRandom(std::string_view seed) : state_(kFnvOffsetBasis) {
  for (std::size_t at = 0; at < seed.size();) {
    state_ = (state_ ^ firstUtf16Unit(nextCodePoint(seed, at))) * kFnvPrime;
  }
}

double SeededRandom::next() {
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return state_ / 4294967296.0;
}

}  // namespace molvar
