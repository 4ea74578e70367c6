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

std::vector<SceneDocument> acceptedSaves(const json& list) {
  std::vector<SceneDocument> saves;
  const std::size_t count = std::min(list.size(), saveCapacity);
  for (std::size_t i = 0; i < count; ++i) {
    if (auto save = validateScene(list[i])) saves.push_back(std::move(save).value());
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
  const auto stored = readStoredValue(kScenesKey);
  if (!stored || !stored->is_array()) return {};
  return acceptedSaves(*stored);
}

Result<std::vector<SceneDocument>> LocalStorage::savesForChange() const {
  using R = Result<std::vector<SceneDocument>>;
  const StoredText stored = store_.read(fullKey(kScenesKey));
  switch (stored.state) {
    case StoredState::absent: return R::success({});
    case StoredState::unavailable: return R::failure(reasons::kStore);
    case StoredState::unreadable: return R::failure(reasons::kSavesUnreadable);
    case StoredState::present: break;
  }
  const auto parsed = parseUntrustedJson(stored.text);
  if (!parsed || !parsed->is_array()) return R::failure(reasons::kSavesUnreadable);
  return R::success(acceptedSaves(*parsed));
}

Status LocalStorage::writeSaves(const std::vector<SceneDocument>& saves) {
  OrderedJson list = OrderedJson::array();
  for (const SceneDocument& save : saves) list.push_back(toJson(save));
  return writeStoredValue(kScenesKey, list);
}

Result<SceneDocument> LocalStorage::storeSavedScene(const SceneDocument& document, bool asNew) {
  using R = Result<SceneDocument>;
  SceneDocument stored = document;
  if (asNew) stored.id = newId();
  auto readBack = asReadBack(stored);
  if (!readBack) return readBack;

  auto saves = savesForChange();
  if (!saves) return R::failure(saves.reason());
  std::vector<SceneDocument> list;
  list.reserve(saveCapacity);
  list.push_back(readBack.value());
  for (SceneDocument& other : saves.value()) {
    if (other.id != readBack->id) list.push_back(std::move(other));
  }
  if (list.size() > saveCapacity) return R::failure(reasons::kCapacity);
  if (const Status written = writeSaves(list); !written) return R::failure(written.reason());
  return readBack;
}

Status LocalStorage::removeSavedScene(std::string_view id) {
  auto saves = savesForChange();
  if (!saves) return Status::failure(saves.reason());
  std::erase_if(saves.value(), [&](const SceneDocument& save) { return save.id == id; });
  return writeSaves(saves.value());
}

Result<SceneDocument> LocalStorage::duplicateSavedScene(const SceneDocument& save, Language language) {
  SceneDocument copy = save;
  copy.name = duplicateName(save.name, language);
  return storeSavedScene(copy, /*asNew=*/true);
}

}  // namespace molvar
