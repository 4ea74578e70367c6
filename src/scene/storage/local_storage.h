// The Preferences, the autosaved draft and the local saves, kept in the per-user store.
//
// Keys are "molvar.v1." followed by `preferences`, `draft` or `scenes`; values are JSON text without
// indentation. Everything read back passes validateScene or the Preferences cleaning. Any failure of
// storeSavedScene, removeSavedScene or duplicateSavedScene is shown to the user as `saveFailed`; the reason
// is for the log only.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "scene/document.h"
#include "scene/scene_json.h"
#include "scene/storage/key_value_store.h"
#include "scene/storage/result.h"

namespace molvar {

inline constexpr std::string_view storageKeyPrefix = "molvar.v1.";
inline constexpr std::size_t saveCapacity = 12;

inline constexpr std::string_view kPreferencesKey = "preferences";
inline constexpr std::string_view kDraftKey = "draft";
inline constexpr std::string_view kScenesKey = "scenes";

// The name of a duplicated save: the name, a blank and "(kopya)" in Turkish or "(copy)" otherwise, the
// name shortened (at a whole code point) so that the result stays within the name limit.
std::string duplicateName(std::string_view name, Language language);

// One element of the stored save list: a save this version shows, or the text of one it does not,
// carried through every write of the list as it is.
struct StoredSave {
  std::optional<SceneDocument> save;
  std::string text;  // when there is no `save`
};

class LocalStorage {
 public:
  explicit LocalStorage(KeyValueStore store) : store_(std::move(store)) {}

  // The parsed value under the key (without the prefix); nothing when it is absent, cannot be read or
  // does not parse.
  std::optional<nlohmann::json> readStoredValue(std::string_view key) const;
  // Fails with kStore when the store refuses.
  Status writeStoredValue(std::string_view key, const nlohmann::json& value);
  Status writeStoredValue(std::string_view key, const OrderedJson& value);

  Preferences loadPreferences() const;
  bool hasPreferences() const;  // false until Preferences were first stored: a first start
  Status storePreferences(const Preferences& preferences);

  std::optional<SceneDocument> loadDraft() const;
  // A document that the validator would refuse is not written (its reason is given), so the previous
  // draft survives a broken live scene.
  Status storeDraft(const SceneDocument& document);

  // At most saveCapacity documents, newest first: the first that pass validation. The elements that do
  // not pass (saves of a newer version, say) are not shown, do not count against the capacity, and are
  // kept as they are by every change of the list.
  std::vector<SceneDocument> listSavedScenes() const;

  // Puts the document first (under a fresh id when `asNew`), replacing any shown save of the same id. Fails
  // with kCapacity when twelve other saves are shown, with the validator's reason when the document would not
  // read back, with kSavesUnreadable when the stored value is not a list at all (writing would erase it), and
  // with kStore when the store refuses. Returns the document as a later listing gives it.
  Result<SceneDocument> storeSavedScene(const SceneDocument& document, bool asNew = false);

  Status removeSavedScene(std::string_view id);

  // storeSavedScene, as new, of the save under its duplicateName.
  Result<SceneDocument> duplicateSavedScene(const SceneDocument& save, Language language);

  const KeyValueStore& store() const { return store_; }

 private:
  // The stored save list for a change of it, element by element: empty when there is none, a failure when
  // the stored value is not a list.
  Result<std::vector<StoredSave>> savesForChange() const;
  Status writeSaves(const std::vector<StoredSave>& saves);

  KeyValueStore store_;
};

}  // namespace molvar
