#include "scene/storage/store_file.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "scene/storage/json_input.h"

namespace molvar {
namespace {

using nlohmann::json;

bool isJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A hand-rolled scan of `{ "key": value, ... }` that stops at the first thing it cannot read and keeps
// every member before it. Values are found by their extent (strings by their closing quote, arrays and
// objects by bracket depth) and only then parsed, so one bad value does not hide its neighbours.
class Salvager {
 public:
  explicit Salvager(std::string_view text) : text_(text) {}

  void run(StoreContents& out) {
    skipSpace();
    if (!consume('{')) return;
    while (true) {
      skipSpace();
      if (consume('}')) return;
      const auto key = stringToken();
      if (!key) return;
      const auto name = decodedString(*key);
      skipSpace();
      if (!name || !consume(':')) return;
      skipSpace();
      const std::size_t valueStart = at_;
      const auto value = valueToken();
      if (!value) {
        // The key survived, its value did not: keep what is left of it.
        out.put(*name, std::nullopt, salvage(text_.substr(valueStart)));
        return;
      }
      const auto decoded = decodedString(*value);
      out.put(*name, decoded, decoded ? std::string() : salvage(*value));
      skipSpace();
      if (consume(',')) continue;
      consume('}');
      return;
    }
  }

 private:
  void skipSpace() {
    while (at_ < text_.size() && isJsonSpace(text_[at_])) ++at_;
  }
  bool consume(char c) {
    if (at_ >= text_.size() || text_[at_] != c) return false;
    ++at_;
    return true;
  }
  // The token from an opening quote to its closing quote, or nothing when it never closes.
  std::optional<std::string_view> stringToken() {
    if (at_ >= text_.size() || text_[at_] != '"') return std::nullopt;
    for (std::size_t i = at_ + 1; i < text_.size(); ++i) {
      if (text_[i] == '\\') {
        ++i;
      } else if (text_[i] == '"') {
        const std::string_view token = text_.substr(at_, i + 1 - at_);
        at_ = i + 1;
        return token;
      }
    }
    return std::nullopt;
  }
  std::optional<std::string_view> valueToken() {
    if (at_ >= text_.size()) return std::nullopt;
    if (text_[at_] == '"') return stringToken();
    const std::size_t start = at_;
    int depth = 0;
    bool inString = false;
    for (; at_ < text_.size(); ++at_) {
      const char c = text_[at_];
      if (inString) {
        if (c == '\\')
          ++at_;
        else if (c == '"')
          inString = false;
      } else if (c == '"') {
        inString = true;
      } else if (c == '[' || c == '{') {
        ++depth;
      } else if (c == ']' || c == '}') {
        if (depth == 0) break;  // the end of the enclosing object
        if (--depth == 0) {
          ++at_;
          break;
        }
      } else if (depth == 0 && (c == ',' || isJsonSpace(c))) {
        break;
      }
    }
    if (depth != 0 || inString || at_ == start) return std::nullopt;
    return text_.substr(start, at_ - start);
  }
  // The readable beginning of a value: a text cut short is decoded as far as it goes (an escape or a
  // character cut in half is dropped); anything else is kept as the JSON it is.
  static std::string salvage(std::string_view rest) {
    if (!rest.starts_with('"')) return std::string(rest);
    // Enough to step back over a cut \uXXXX escape or a cut four-byte character.
    constexpr std::size_t kLongestCut = 6;
    for (std::size_t cut = 0; cut <= kLongestCut && cut < rest.size(); ++cut) {
      std::string closed(rest.substr(0, rest.size() - cut));
      closed += '"';
      if (const auto text = decodedString(closed)) return *text;
    }
    return {};
  }
  static std::optional<std::string> decodedString(std::string_view token) {
    const auto parsed = parseUntrustedJson(token);
    if (!parsed || !parsed->is_string()) return std::nullopt;
    return parsed->get<std::string>();
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

bool onlySpace(std::string_view text) { return std::all_of(text.begin(), text.end(), isJsonSpace); }

}  // namespace

const StoreEntry* StoreContents::find(std::string_view key) const {
  const auto it =
      std::find_if(entries.begin(), entries.end(), [&](const StoreEntry& e) { return e.key == key; });
  return it == entries.end() ? nullptr : &*it;
}

void StoreContents::put(std::string_view key, std::optional<std::string> text, std::string salvaged) {
  const auto it =
      std::find_if(entries.begin(), entries.end(), [&](const StoreEntry& e) { return e.key == key; });
  if (it != entries.end()) {
    it->text = std::move(text);
    it->salvaged = std::move(salvaged);
  } else {
    entries.push_back({std::string(key), std::move(text), std::move(salvaged)});
  }
}

StoreContents parseStoreFile(std::string_view bytes) {
  StoreContents contents;
  if (onlySpace(bytes)) return contents;
  const auto parsed = parseUntrustedJson(bytes);
  if (parsed && parsed->is_object()) {
    for (const auto& [key, value] : parsed->items()) {
      if (value.is_string()) {
        contents.put(key, value.get<std::string>());
      } else {
        contents.put(key, std::nullopt, value.dump(-1, ' ', false, json::error_handler_t::replace));
        contents.damaged = true;
      }
    }
    return contents;
  }
  contents.damaged = true;
  Salvager(bytes).run(contents);
  return contents;
}

std::string storeFileText(const StoreContents& contents) {
  std::string text = "{";
  bool first = true;
  for (const StoreEntry& entry : contents.entries) {
    if (!entry.text) continue;
    text += first ? "\n  " : ",\n  ";
    first = false;
    text += json(entry.key).dump(-1, ' ', false, json::error_handler_t::replace);
    text += ": ";
    text += json(*entry.text).dump(-1, ' ', false, json::error_handler_t::replace);
  }
  text += first ? "}\n" : "\n}\n";
  return text;
}

}  // namespace molvar
