#include "scene/storage/key_value_store.h"

#include <system_error>

namespace molvar {
namespace {

namespace fs = std::filesystem;

// Keys that the damaged file lost (or holds unreadably) come back from the backup, the file as it was
// before the last write.
void fillFromBackup(StoreContents& contents, const StoreContents& backup) {
  for (const StoreEntry& entry : backup.entries) {
    if (!entry.text) continue;
    const StoreEntry* current = contents.find(entry.key);
    if (current == nullptr || !current->text) contents.put(entry.key, entry.text);
  }
}

// A value that could not be read keeps what is left of it through the write of any other key: the next
// reader then meets the same damaged value, never an absent one that invites writing over it.
void carrySalvaged(StoreContents& contents) {
  for (StoreEntry& entry : contents.entries) {
    if (!entry.text && !entry.salvaged.empty()) entry.text = std::move(entry.salvaged);
  }
}

}  // namespace

KeyValueStore::KeyValueStore(fs::path folder, StoreOptions options)
    : folder_(std::move(folder)), options_(std::move(options)) {}

KeyValueStore::Loaded KeyValueStore::load() const {
  Loaded loaded;
  FileContents file = readWholeFile(filePath(), options_.maxFileBytes);
  if (file.outcome == ReadOutcome::missing) return loaded;
  if (file.outcome != ReadOutcome::read) {
    loaded.available = false;
    return loaded;
  }
  loaded.bytes = std::move(file.bytes);
  loaded.contents = parseStoreFile(loaded.bytes);
  loaded.damaged = loaded.contents.damaged;
  if (loaded.damaged) {
    const FileContents backup = readWholeFile(folder_ / kStoreBackupName, options_.maxFileBytes);
    if (backup.outcome == ReadOutcome::read) fillFromBackup(loaded.contents, parseStoreFile(backup.bytes));
  }
  return loaded;
}

StoredText KeyValueStore::read(std::string_view key) const {
  const Loaded loaded = load();
  if (!loaded.available) return {StoredState::unavailable, {}};
  const StoreEntry* entry = loaded.contents.find(key);
  if (entry == nullptr) return {StoredState::absent, {}};
  if (!entry->text) return {StoredState::unreadable, entry->salvaged};
  return {StoredState::present, *entry->text};
}

// A sound file becomes the backup; a damaged one is set aside instead, so that the backup keeps the last
// sound state and the damaged bytes stay on disk for anyone who wants to recover them.
Status KeyValueStore::keepPrevious(const Loaded& loaded) const {
  // Through a link the kept copy is of the file the link names, which the write is about to replace.
  const std::optional<fs::path> main = followLinks(filePath());
  std::error_code error;
  if (!main || !fs::exists(*main, error)) return succeeded();
  const fs::path kept = folder_ / (loaded.damaged ? kStoreDamagedName : kStoreBackupName);
  // A second name for the old file costs no copy; where links are not supported, copy its bytes.
  fs::path link = kept;
  link += ".link";
  fs::remove(link, error);
  fs::create_hard_link(*main, link, error);
  if (!error) {
    fs::rename(link, kept, error);
    if (!error) return succeeded();
    fs::remove(link, error);
  }
  return writeFileAtomically(kept, loaded.bytes, options_.writeHook);
}

Status KeyValueStore::write(std::string_view key, std::string_view text) {
  Loaded loaded = load();
  if (!loaded.available) return Status::failure(reasons::kStore);
  if (const Status kept = keepPrevious(loaded); !kept) return kept;
  carrySalvaged(loaded.contents);
  loaded.contents.put(key, std::string(text));
  return writeFileAtomically(filePath(), storeFileText(loaded.contents), options_.writeHook);
}

}  // namespace molvar
