// Parsing text that comes from outside the program: scene files and stored values.
#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

#include "scene/storage/result.h"

namespace molvar {

// Deeper nesting than any scene document needs; deeper text is refused before it is parsed, so a file of
// a million brackets costs one scan, not a million nested values.
inline constexpr int kMaxJsonDepth = 128;

// The parsed value, or kNotJson for text that is not JSON (invalid UTF-8, bad syntax, NaN or Infinity,
// numbers beyond double range, nesting beyond kMaxJsonDepth, a NUL byte anywhere, anything but white space
// after the value). A UTF-8 byte-order mark at the start is skipped, as editors write one. Duplicate object
// keys keep the last value. Never throws. Every reader of text from a file or the store goes through here.
Result<nlohmann::json> parseUntrustedJson(std::string_view text);

}  // namespace molvar
