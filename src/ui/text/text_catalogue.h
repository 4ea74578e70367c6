// Every text that the interface shows, in Turkish and English, under one key each.
//
// Messages travel through the program as keys and are looked up only when drawn, so switching the
// language also changes a message on show. Both languages hold the same keys.
#pragma once

#include <span>
#include <string>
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

// The form a noun takes after a number. English keeps its singular for exactly one ("1 step", "0 steps");
// a Turkish noun after a number never takes the plural suffix ("1 adım", "91 adım"), so it has one form.
enum class PluralForm { one, other };
PluralForm pluralForm(long long count, Language language);

// A count and its noun, "91 steps": the noun is the text of `key` + "One" for the singular form and of
// `key` otherwise, so each counted noun holds both keys in both languages.
std::string countedText(long long count, std::string_view key, Language language);

}  // namespace molvar
