// The read-only table of files that Molvar carries inside its executable.
//
// Each entry holds one file of the assets folder, Brotli-compressed at build time, with its size, its
// CRC-32 and the media type of its extension. Reading an entry decompresses it and checks both, so a
// damaged entry is reported rather than handed on. Paths are keyed without a leading "/"
// ("assets/branding/icon.png"); request paths ("/assets/branding/icon.png") go through `resolve`.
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
  std::string_view mediaType;
  const std::uint8_t* compressed = nullptr;
  std::size_t compressedSize = 0;
  std::size_t size = 0;
  std::uint32_t crc = 0;
};

enum class AssetError { notFound, corrupt };

struct AssetRead {
  std::vector<std::uint8_t> bytes;
  std::string_view path;
  std::string_view mediaType;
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

  // The entry that a request path names, after the request rules: a trailing "/" dropped, percent-escapes
  // decoded, the leading "/" dropped, the empty path taken as "index.html", then the path itself, the path
  // + ".html" and the path + "/index.html" tried in turn.
  const AssetEntry* resolve(std::string_view requestPath) const;

  // The decompressed bytes of the file that a request path names.
  AssetRead read(std::string_view requestPath) const;

 private:
  std::vector<AssetEntry> entries_;
};

// The decompressed and checked bytes of one entry; `corrupt` when the stream is broken, of the wrong length
// or of the wrong checksum.
AssetRead decompressEntry(const AssetEntry& entry);

// "%41" becomes "A"; a "%" that does not start two hexadecimal digits stays as it is.
std::string decodePercentEscapes(std::string_view text);

// The key that a request path is looked up under first (see `AssetTable::resolve`).
std::string requestKey(std::string_view requestPath);

// The media type served for a file name, by its extension; "application/octet-stream" when unknown.
std::string_view mediaTypeForPath(std::string_view path);

std::uint32_t crc32(std::span<const std::uint8_t> bytes);

}  // namespace molvar
