#include "scene/storage/json_input.h"

namespace molvar {
namespace {

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// Brackets outside strings, counted without parsing; strings are skipped with their escapes.
bool nestsWithin(std::string_view text, int maxDepth) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > maxDepth) return false;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return true;
}

}  // namespace

Result<nlohmann::json> parseUntrustedJson(std::string_view text) {
  if (text.starts_with(kUtf8ByteOrderMark)) text.remove_prefix(kUtf8ByteOrderMark.size());
  // The library's lexer takes a NUL byte for the end of the input, so a document followed by a NUL and
  // anything at all would read as the document alone. JSON has no place for a raw NUL, not even inside a
  // string, so text that holds one is refused whole.
  if (text.find('\0') != std::string_view::npos) return Result<nlohmann::json>::failure(reasons::kNotJson);
  if (!nestsWithin(text, kMaxJsonDepth)) return Result<nlohmann::json>::failure(reasons::kNotJson);
  try {
    nlohmann::json parsed = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded()) return Result<nlohmann::json>::failure(reasons::kNotJson);
    return Result<nlohmann::json>::success(std::move(parsed));
  } catch (const nlohmann::json::exception&) {
    // Syntax errors come back as a discarded value; this only guards what the library may still throw.
    return Result<nlohmann::json>::failure(reasons::kNotJson);
  }
}

}  // namespace molvar
