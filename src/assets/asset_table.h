// The read-only table of files that Molvar carries inside its executable.
//
// Each entry holds one file of the assets folder, Brotli-compressed at build time, with its size and its
// CRC-32. Reading an entry decompresses it and checks both, so a damaged entry is reported rather than
// handed on. Entries are keyed by their exact path in the source tree ("assets/branding/icon.png"); a key
// that is not in the table is missing, never answered with some other file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace molvar {

struct AssetEntry {
  std::string_view path;
  const std::uint8_t* compressed = nullptr;
  std::size_t compressedSize = 0;
  std::size_t size = 0;
  std::uint32_t crc = 0;
};

enum class AssetError { notFound, corrupt };

struct AssetRead {
  std::vector<std::uint8_t> bytes;
  std::string_view path;
  std::optional<AssetError> error;

  bool ok() const { return !error.has_value(); }
};

// Entries are kept sorted by path; the table does not own the bytes it points to.
class AssetTable {
 public:
  AssetTable() = default;
  explicit AssetTable(std::vector<AssetEntry> entries);

  std::span<const AssetEntry> entries() const { return entries_; }

  // The entry stored under exactly this key, or nothing.
  const AssetEntry* find(std::string_view key) const;

  // The decompressed and checked bytes stored under exactly this key.
  AssetRead bytes(std::string_view key) const;

 private:
  std::vector<AssetEntry> entries_;
};

// The decompressed and checked bytes of one entry; `corrupt` when the stream is broken, of the wrong length
// or of the wrong checksum.
AssetRead decompressEntry(const AssetEntry& entry);

std::uint32_t crc32(std::span<const std::uint8_t> bytes);

}  // namespace molvar
