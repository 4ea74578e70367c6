// Every text that the interface shows, in Turkish and English, under one key each.
//
// Messages travel through the program as keys and are looked up only when drawn, so switching the
// language also changes a message on show. Both languages hold the same keys.
#pragma once

#include <span>
#include <string_view>

#include "scene/types.h"

namespace molvar {

struct TextEntry {
  std::string_view key;
  std::string_view text;  // UTF-8, shown verbatim
};

// The table of one language, grouped as the interface uses it.
std::span<const TextEntry> textCatalogue(Language language);

// The text of the key in the language; empty for a key that the language lacks (there is no fallback to
// the other language or to the key).
std::string_view lookupText(std::string_view key, Language language);

}  // namespace molvar
