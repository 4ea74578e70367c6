#include "scene/storage/local_storage.h"

#include <algorithm>

#include "scene/pieces.h"
#include "scene/storage/json_input.h"
#include "scene/storage/preferences_reading.h"
#include "scene/storage/unicode_text.h"
#include "scene/storage/validate_scene.h"

namespace molvar {
namespace {

using nlohmann::json;

std::string fullKey(std::string_view key) { return std::string(storageKeyPrefix) + std::string(key); }

// Stored text never throws on a name that is not well-formed UTF-8; such a name fails validation anyway.
template <typename Json>
std::string compactText(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// The document as it will read back from its own stored text, or the validator's reason.
Result<SceneDocument> asReadBack(const SceneDocument& document) {
  const auto parsed = parseUntrustedJson(compactText(toJson(document)));
  if (!parsed) return Result<SceneDocument>::failure(parsed.reason());
  return validateScene(*parsed);
}

bool isJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A stored list taken apart element by element, each element's text exactly as it stands. A list that was
// cut short or damaged part of the way keeps its sound elements; whatever follows the last of them is its
// tail.
struct ListScan {
  std::vector<std::string_view> elements;  // each one parses as JSON
  std::string_view tail;                   // empty when the list closes soundly
};

// The extent of the JSON value that starts at `at`, found by its brackets and quotes; nothing when the
// text ends first.
std::optional<std::size_t> valueEnd(std::string_view text, std::size_t at) {
  int depth = 0;
  bool inString = false;
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (inString) {
      if (c == '\\') {
        ++at;
      } else if (c == '"') {
        inString = false;
        if (depth == 0) return at + 1;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      ++depth;
    } else if (c == ']' || c == '}') {
      if (depth == 0) return at;
      if (--depth == 0) return at + 1;
    } else if (depth == 0 && (c == ',' || isJsonSpace(c))) {
      return at;
    }
  }
  return std::nullopt;
}

// Nothing when the text is not a list at all.
std::optional<ListScan> scanList(std::string_view text) {
  std::size_t at = 0;
  if (text.starts_with("\xEF\xBB\xBF")) at = 3;
  while (at < text.size() && isJsonSpace(text[at])) ++at;
  if (at >= text.size() || text[at] != '[') return std::nullopt;
  ++at;
  ListScan scan;
  const auto skipSpace = [&] {
    while (at < text.size() && isJsonSpace(text[at])) ++at;
  };
  skipSpace();
  if (at < text.size() && text[at] == ']') return scan;
  while (at < text.size()) {
    const std::optional<std::size_t> end = valueEnd(text, at);
    const std::string_view element = end ? text.substr(at, *end - at) : std::string_view();
    if (!end || element.empty() || !parseUntrustedJson(element)) break;
    scan.elements.push_back(element);
    at = *end;
    skipSpace();
    if (at < text.size() && text[at] == ']') {
      // Whatever was written after the list is the tail too.
      scan.tail = text.substr(at + 1);
      return scan;
    }
    if (at >= text.size() || text[at] != ',') break;
    ++at;
    skipSpace();
  }
  scan.tail = text.substr(std::min(at, text.size()));
  return scan;
}

// The list as stored: the first saveCapacity elements that this version reads are the user's saves; every
// other element (a save of a newer version, one with a material this version lacks, anything the
// validator refuses, readable saves past the twelve) is carried in its place, its text untouched. The
// tail of a damaged list is carried as one more element, a JSON text that holds its bytes.
std::vector<StoredSave> storedSaves(const ListScan& scan) {
  std::vector<StoredSave> saves;
  std::size_t shown = 0;
  for (const std::string_view text : scan.elements) {
    StoredSave stored;
    if (shown < saveCapacity) {
      const auto parsed = parseUntrustedJson(text);
      if (auto save = parsed ? validateScene(*parsed) : Result<SceneDocument>::failure(parsed.reason())) {
        stored.save = std::move(save).value();
        ++shown;
      }
    }
    if (!stored.save) stored.text = std::string(text);
    saves.push_back(std::move(stored));
  }
  if (!std::all_of(scan.tail.begin(), scan.tail.end(), isJsonSpace)) {
    saves.push_back({std::nullopt, compactText(json(std::string(scan.tail)))});
  }
  return saves;
}

std::vector<SceneDocument> shownSaves(std::vector<StoredSave> stored) {
  std::vector<SceneDocument> saves;
  for (StoredSave& element : stored) {
    if (element.save) saves.push_back(std::move(*element.save));
  }
  return saves;
}

}  // namespace

std::string duplicateName(std::string_view name, Language language) {
  const std::string_view suffix = language == Language::tr ? " (kopya)" : " (copy)";
  const std::size_t room = kMaxTextUnits - *utf16Length(suffix);
  return std::string(leadingUtf16Units(name, room)) + std::string(suffix);
}

std::optional<json> LocalStorage::readStoredValue(std::string_view key) const {
  const StoredText stored = store_.read(fullKey(key));
  if (stored.state != StoredState::present) return std::nullopt;
  auto parsed = parseUntrustedJson(stored.text);
  if (!parsed) return std::nullopt;
  return std::move(parsed).value();
}

Status LocalStorage::writeStoredValue(std::string_view key, const json& value) {
  return store_.write(fullKey(key), compactText(value));
}

Status LocalStorage::writeStoredValue(std::string_view key, const OrderedJson& value) {
  return store_.write(fullKey(key), compactText(value));
}

Preferences LocalStorage::loadPreferences() const {
  const auto stored = readStoredValue(kPreferencesKey);
  return stored ? preferencesFromJson(*stored) : defaultPreferences();
}

bool LocalStorage::hasPreferences() const { return readStoredValue(kPreferencesKey).has_value(); }

Status LocalStorage::storePreferences(const Preferences& preferences) {
  return writeStoredValue(kPreferencesKey, toJson(preferences));
}

std::optional<SceneDocument> LocalStorage::loadDraft() const {
  const auto stored = readStoredValue(kDraftKey);
  if (!stored) return std::nullopt;
  auto document = validateScene(*stored);
  if (!document) return std::nullopt;
  return std::move(document).value();
}

Status LocalStorage::storeDraft(const SceneDocument& document) {
  const auto readBack = asReadBack(document);
  if (!readBack) return Status::failure(readBack.reason());
  return writeStoredValue(kDraftKey, toJson(*readBack));
}

std::vector<SceneDocument> LocalStorage::listSavedScenes() const {
  auto stored = savesForChange();
  return stored ? shownSaves(std::move(stored).value()) : std::vector<SceneDocument>{};
}

Result<std::vector<StoredSave>> LocalStorage::savesForChange() const {
  using R = Result<std::vector<StoredSave>>;
  const StoredText stored = store_.read(fullKey(kScenesKey));
  switch (stored.state) {
    case StoredState::absent: return R::success({});
    case StoredState::unavailable: return R::failure(reasons::kStore);
    // What is left of a damaged value is read like a whole one.
    case StoredState::unreadable:
    case StoredState::present: break;
  }
  const std::optional<ListScan> scan = scanList(stored.text);
  if (!scan) return R::failure(reasons::kSavesUnreadable);
  return R::success(storedSaves(*scan));
}

Status LocalStorage::writeSaves(const std::vector<StoredSave>& saves) {
  std::string list = "[";
  for (const StoredSave& element : saves) {
    if (list.size() > 1) list += ',';
    list += element.save ? compactText(toJson(*element.save)) : element.text;
  }
  list += ']';
  return store_.write(fullKey(kScenesKey), list);
}

Result<SceneDocument> LocalStorage::storeSavedScene(const SceneDocument& document, bool asNew) {
  using R = Result<SceneDocument>;
  SceneDocument stored = document;
  if (asNew) stored.id = newId();
  auto readBack = asReadBack(stored);
  if (!readBack) return readBack;

  auto saves = savesForChange();
  if (!saves) return R::failure(saves.reason());
  std::vector<StoredSave> list;
  list.push_back({readBack.value(), {}});
  std::size_t shown = 1;
  for (StoredSave& other : saves.value()) {
    if (other.save && other.save->id == readBack->id) continue;
    shown += other.save ? 1 : 0;
    list.push_back(std::move(other));
  }
  if (shown > saveCapacity) return R::failure(reasons::kCapacity);
  if (const Status written = writeSaves(list); !written) return R::failure(written.reason());
  return readBack;
}

Status LocalStorage::removeSavedScene(std::string_view id) {
  auto saves = savesForChange();
  if (!saves) return Status::failure(saves.reason());
  std::erase_if(saves.value(),
                [&](const StoredSave& element) { return element.save && element.save->id == id; });
  return writeSaves(saves.value());
}

Result<SceneDocument> LocalStorage::duplicateSavedScene(const SceneDocument& save, Language language) {
  SceneDocument copy = save;
  copy.name = duplicateName(save.name, language);
  return storeSavedScene(copy, /*asNew=*/true);
}

}  // namespace molvar
