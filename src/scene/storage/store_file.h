// The text of the per-user store file: one JSON object from full keys to text values.
//
// Reading is forgiving, because the file may have been damaged outside the program (a truncated copy, a
// disk error, a hand edit): every key is judged on its own, and whatever can still be read is kept.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace molvar {

struct StoreEntry {
  std::string key;
  std::optional<std::string> text;  // nothing when the key is there but its value cannot be read
  // What could still be read of a value that cannot: the beginning of a text that was cut off, or the
  // JSON of a value that is not a text. A write of the store carries it as the key's text, so a damaged
  // file never loses more than the damage took.
  std::string salvaged = {};
  friend bool operator==(const StoreEntry&, const StoreEntry&) = default;
};

struct StoreContents {
  std::vector<StoreEntry> entries;  // each key once (the last of repeated keys wins)
  bool damaged = false;             // something in the file could not be read

  const StoreEntry* find(std::string_view key) const;
  // Replaces the entry of that key, or adds it at the end.
  void put(std::string_view key, std::optional<std::string> text, std::string salvaged = {});
};

// Empty text is an empty store; anything that is not a JSON object of texts is read as far as it goes.
StoreContents parseStoreFile(std::string_view bytes);

// The readable entries as a JSON object, one key per line.
std::string storeFileText(const StoreContents& contents);

}  // namespace molvar
