// The per-user key-value store: text values under text keys, kept in one file in a folder that the
// host chooses (the per-user application-data folder).
//
// Every write replaces the file atomically and first keeps the previous file as a backup, so a crash or
// power cut during a write leaves the previous values readable. A damaged file (truncated, not JSON,
// values of the wrong type) is read key by key; keys it lost are taken from the backup, and the damaged
// file itself is set aside untouched at the next write rather than overwritten. A value that neither
// holds is carried through that write as far as it could be read, so it stays as unreadable as it was.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "scene/storage/atomic_file.h"
#include "scene/storage/result.h"
#include "scene/storage/store_file.h"

namespace molvar {

inline constexpr std::string_view kStoreFileName = "molvar-store.json";
inline constexpr std::string_view kStoreBackupName = "molvar-store.json.bak";
inline constexpr std::string_view kStoreDamagedName = "molvar-store.damaged.json";

struct StoreOptions {
  WriteHook writeHook;  // stands in for failing disks in tests
  // A store file larger than this is not the store's own doing; it is left alone and not read.
  std::size_t maxFileBytes = std::size_t{256} << 20;
};

enum class StoredState {
  absent,  // no value under the key
  present,
  unreadable,   // the key is there but its value could not be read from the file or its backup
  unavailable,  // the store file itself cannot be read (permissions, an I/O error, far too large)
};

struct StoredText {
  StoredState state = StoredState::absent;
  std::string text;  // when present; when unreadable, what could still be read of the value
};

class KeyValueStore {
 public:
  explicit KeyValueStore(std::filesystem::path folder, StoreOptions options = {});

  StoredText read(std::string_view key) const;

  // Fails with kStore when the store is unavailable or the file cannot be written; the previous file is
  // then unchanged.
  Status write(std::string_view key, std::string_view text);

  const std::filesystem::path& folder() const { return folder_; }
  std::filesystem::path filePath() const { return folder_ / kStoreFileName; }

 private:
  struct Loaded {
    bool available = true;
    bool damaged = false;
    std::string bytes;  // the main file as it was read
    StoreContents contents;
  };
  Loaded load() const;
  Status keepPrevious(const Loaded& loaded) const;

  std::filesystem::path folder_;
  StoreOptions options_;
};

}  // namespace molvar
