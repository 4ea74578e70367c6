/*
 * Decodes UTF-8 one code point at a time and builds trimming, UTF-16 counting and cutting on top
 * of that. sequenceLength alone decides what is well-formed; decodeCodePoint and utf16Length both
 * rely on it, and the trimming and cutting functions step through text with decodeCodePoint. The
 * functions keep no state and return views into the caller's text, so that text must outlive the
 * result.
 */
#include "scene/storage/unicode_text.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace molvar {
namespace {

// Both ends belong to the range.
struct CodePointRange {
  char32_t first;
  char32_t last;
};

// isLetterOrDigit searches this table by halves, so the ranges must be in ascending order and must
// not overlap.
constexpr CodePointRange kWordCharacters[] = {
#include "scene/storage/word_characters.inc"
};

constexpr char32_t kFirstSupplementary = 0x10000;  // code points from here take two UTF-16 units

// Unicode's White_Space property, plus U+FEFF, which editors leave at the start of names.
constexpr std::array<char32_t, 26> kWhiteSpace{
    0x09,   0x0A,   0x0B,   0x0C,   0x0D,   0x20,   0x85,   0xA0,   0x1680, 0x2000, 0x2001, 0x2002, 0x2003,
    0x2004, 0x2005, 0x2006, 0x2007, 0x2008, 0x2009, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000, 0xFEFF};

bool isWhiteSpace(char32_t codePoint) {
  return std::find(kWhiteSpace.begin(), kWhiteSpace.end(), codePoint) != kWhiteSpace.end();
}

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The byte length of the well-formed sequence at `offset`, or 0 when it is not one (overlong forms,
// surrogates and code points past U+10FFFF are not well-formed).
std::size_t sequenceLength(std::string_view text, std::size_t offset) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[offset + i]); };
  const std::size_t left = text.size() - offset;
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  // The lead bytes 0xC0 and 0xC1 are left out because they could only begin overlong forms of
  // ASCII. The length test comes first so that byte(1) is never read past the end.
  if (lead >= 0xC2 && lead <= 0xDF) return left >= 2 && isContinuation(byte(1)) ? 2 : 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    if (left < 3 || !isContinuation(byte(1)) || !isContinuation(byte(2))) return 0;
    if (lead == 0xE0 && byte(1) < 0xA0) return 0;   // overlong
    if (lead == 0xED && byte(1) >= 0xA0) return 0;  // a UTF-16 surrogate
    return 3;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    if (left < 4 || !isContinuation(byte(1)) || !isContinuation(byte(2)) || !isContinuation(byte(3)))
      return 0;
    if (lead == 0xF0 && byte(1) < 0x90) return 0;   // overlong
    if (lead == 0xF4 && byte(1) >= 0x90) return 0;  // past U+10FFFF
    return 4;
  }
  // Reached by a stray continuation byte and by the leads 0xC0, 0xC1 and 0xF5 to 0xFF.
  return 0;
}

std::size_t utf16Units(char32_t codePoint) { return codePoint >= kFirstSupplementary ? 2 : 1; }

}  // namespace

// The offset must lie inside the text, as the lead byte is read without a check. The offset moves
// forward on every call, which is what ends the callers' loops.
char32_t decodeCodePoint(std::string_view text, std::size_t& offset) {
  const auto lead = static_cast<unsigned char>(text[offset]);
  const std::size_t length = sequenceLength(text, offset);
  if (length == 0) {
    ++offset;
    return kMalformedCodePoint;
  }
  if (length == 1) {
    ++offset;
    return lead;
  }
  // Indexed by sequence length, to strip the length bits from the lead byte. Lengths 0 and 1 have
  // returned already, so their entries are placeholders.
  constexpr unsigned char kLeadMasks[] = {0, 0, 0x1F, 0x0F, 0x07};
  char32_t codePoint = lead & kLeadMasks[length];
  for (std::size_t i = 1; i < length; ++i) {
    // Each continuation byte adds six low bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
    codePoint = (codePoint << 6) | (static_cast<unsigned char>(text[offset + i]) & 0x3F);
  }
  offset += length;
  return codePoint;
}

std::optional<std::size_t> utf16Length(std::string_view text) {
  std::size_t units = 0;
  std::size_t offset = 0;
  while (offset < text.size()) {
    const std::size_t length = sequenceLength(text, offset);
    if (length == 0) return std::nullopt;
    // Four-byte sequences are exactly the code points from 0x10000 up, which need a surrogate
    // pair.
    units += length == 4 ? 2 : 1;
    offset += length;
  }
  return units;
}

std::string_view trimWhiteSpace(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = begin;
  std::size_t offset = 0;
  bool seenContent = false;
  // One pass: `begin` stops at the first non-blank code point, `end` follows the last one.
  while (offset < text.size()) {
    const std::size_t start = offset;
    const char32_t codePoint = decodeCodePoint(text, offset);
    // Blanks inside the text survive, because `end` jumps over them when a later non-blank code
    // point is found.
    if (isWhiteSpace(codePoint)) continue;
    if (!seenContent) begin = start;
    seenContent = true;
    end = offset;
  }
  return seenContent ? text.substr(begin, end - begin) : std::string_view{};
}

std::string_view leadingUtf16Units(std::string_view text, std::size_t maxUnits) {
  std::size_t units = 0;
  std::size_t offset = 0;
  while (offset < text.size()) {
    std::size_t next = offset;
    const char32_t codePoint = decodeCodePoint(text, next);
    // A code point that needs two units when one is left ends the cut, so the result may be one
    // unit short of the limit.
    if (units + utf16Units(codePoint) > maxUnits) break;
    units += utf16Units(codePoint);
    offset = next;
  }
  return text.substr(0, offset);
}

bool isLetterOrDigit(char32_t codePoint) {
  const auto* after =
      std::upper_bound(std::begin(kWordCharacters), std::end(kWordCharacters), codePoint,
                       [](char32_t value, const CodePointRange& range) { return value < range.first; });
  // The search finds the first range that starts after the code point, so only the range before it
  // can hold the code point. With ranges 0x30-0x39 and 0x41-0x5A, 0x3A leads to the first one and
  // fails its upper end.
  if (after == std::begin(kWordCharacters)) return false;
  return codePoint <= std::prev(after)->last;
}

}  // namespace molvar
