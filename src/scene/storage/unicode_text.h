// Unicode facts that names and file names depend on, over UTF-8 text.
//
// Names are limited in UTF-16 code units (as the interface counts them), but every cut made here lands on a
// whole code point, so no result ever holds half a character.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace molvar {

// The length in UTF-16 code units, or nothing when the text is not well-formed UTF-8.
std::optional<std::size_t> utf16Length(std::string_view text);

// The text without the white space (Unicode White_Space and the byte-order mark) at both ends.
std::string_view trimWhiteSpace(std::string_view text);

// The longest leading part of well-formed UTF-8 text that fits in `maxUnits` UTF-16 code units, cut
// before a code point, never inside one.
std::string_view leadingUtf16Units(std::string_view text, std::size_t maxUnits);

// Whether a code point is a letter of any script or a decimal digit.
bool isLetterOrDigit(char32_t codePoint);

// What decodeCodePoint gives for a byte that does not start a well-formed sequence.
inline constexpr char32_t kMalformedCodePoint = 0xFFFFFFFF;

// Decodes the code point at `offset` and advances `offset` past it; a malformed byte gives
// kMalformedCodePoint and advances by one byte.
char32_t decodeCodePoint(std::string_view text, std::size_t& offset);

}  // namespace molvar
