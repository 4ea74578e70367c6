/*
 * Finds assets by request path and unpacks them from Brotli data in memory. A read turns the path
 * into a key, looks it up in a list sorted by path, decompresses the entry into a fresh buffer and
 * compares its checksum with the stored one. The result carries either the bytes or an error. The
 * lookups rely on the order the constructor sets up. The media type of a read comes from the
 * entry, not from the extension table here.
 */
#include "main/assets/asset_table.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

#include <brotli/decode.h>

namespace molvar {

namespace {

constexpr std::string_view kIndexDocument = "index.html";
constexpr std::string_view kDefaultMediaType = "application/octet-stream";

struct MediaType {
  std::string_view extension;
  std::string_view type;
};

constexpr std::array kMediaTypes{
    MediaType{".html", "text/html; charset=utf-8"},
    MediaType{".js", "text/javascript; charset=utf-8"},
    MediaType{".css", "text/css; charset=utf-8"},
    MediaType{".json", "application/json"},
    MediaType{".txt", "text/plain; charset=utf-8"},
    MediaType{".svg", "image/svg+xml"},
    MediaType{".png", "image/png"},
    MediaType{".webp", "image/webp"},
    MediaType{".jpg", "image/jpeg"},
    MediaType{".jpeg", "image/jpeg"},
    MediaType{".ico", "image/x-icon"},
    MediaType{".hdr", "image/vnd.radiance"},
    MediaType{".wav", "audio/wav"},
    MediaType{".ogg", "audio/ogg"},
    MediaType{".woff2", "font/woff2"},
    MediaType{".woff", "font/woff"},
    MediaType{".otf", "font/otf"},
    MediaType{".ttf", "font/ttf"},
};

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The size check comes first, so that stepping back from the end of `text` stays in range.
bool endsWithNoCase(std::string_view text, std::string_view suffix) {
  if (text.size() < suffix.size()) return false;
  return std::equal(suffix.begin(), suffix.end(), text.end() - static_cast<std::ptrdiff_t>(suffix.size()),
                    [](char a, char b) {
                      // std::tolower is undefined for negative values, which a plain char may
                      // hold, hence the casts.
                      return std::tolower(static_cast<unsigned char>(a)) ==
                             std::tolower(static_cast<unsigned char>(b));
                    });
}

// Eight tables let the checksum take eight bytes per step ("slicing by eight"), several times faster than
// a byte at a time; every read of an asset pays for it.
using CrcTables = std::array<std::array<std::uint32_t, 256>, 8>;

// Table 0 holds the effect of one byte: for n = 128, seven shifts bring it down to 1 and the
// eighth gives the polynomial itself. Table k holds the effect of that byte followed by k zero
// bytes, each derived from the table before.
CrcTables makeCrcTables() {
  constexpr std::uint32_t kReflectedPolynomial = 0xEDB88320u;
  CrcTables tables{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int bit = 0; bit < 8; ++bit) c = (c & 1u) ? kReflectedPolynomial ^ (c >> 1) : c >> 1;
    tables[0][n] = c;
  }
  for (std::size_t k = 1; k < tables.size(); ++k) {
    for (std::uint32_t n = 0; n < 256; ++n) {
      tables[k][n] = (tables[k - 1][n] >> 8) ^ tables[0][tables[k - 1][n] & 0xFFu];
    }
  }
  return tables;
}

// Assembling the word from single bytes gives the same value on any host byte order and needs no
// alignment.
std::uint32_t loadLittleEndian(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Builds a fresh result, so bytes from a partial decompression never reach the caller. A null
// entry leaves path and media type unset.
AssetRead failure(const AssetEntry* entry, AssetError error) {
  AssetRead read;
  if (entry) {
    read.path = entry->path;
    read.mediaType = entry->mediaType;
  }
  read.error = error;
  return read;
}

// Streams the whole input through the decoder so that a stream that ends early, runs past the stored
// size or is followed by stray bytes all count as damage.
bool decompressExactly(const AssetEntry& entry, std::vector<std::uint8_t>& out) {
  BrotliDecoderState* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
  if (!state) return false;
  out.assign(entry.size, 0);
  std::size_t availableIn = entry.compressedSize;
  const std::uint8_t* nextIn = entry.compressed;
  std::uint8_t emptySink = 0;
  std::size_t availableOut = out.size();
  // An empty asset still gets a valid output pointer; with no room announced, nothing is written
  // to it.
  std::uint8_t* nextOut = out.empty() ? &emptySink : out.data();
  const BrotliDecoderResult result =
      BrotliDecoderDecompressStream(state, &availableIn, &nextIn, &availableOut, &nextOut, nullptr);
  BrotliDecoderDestroyInstance(state);
  // A truncated or overlong stream does not report success, stray input leaves availableIn above
  // zero, and a short result leaves availableOut above zero.
  return result == BROTLI_DECODER_RESULT_SUCCESS && availableIn == 0 && availableOut == 0;
}

}  // namespace

AssetTable::AssetTable(std::vector<AssetEntry> entries) : entries_(std::move(entries)) {
  std::sort(entries_.begin(), entries_.end(),
            [](const AssetEntry& a, const AssetEntry& b) { return a.path < b.path; });
}

const AssetEntry* AssetTable::find(std::string_view key) const {
  const auto it =
      std::lower_bound(entries_.begin(), entries_.end(), key,
                       [](const AssetEntry& entry, std::string_view k) { return entry.path < k; });
  // lower_bound yields the first path not less than the key, which may be a different one.
  if (it == entries_.end() || it->path != key) return nullptr;
  return &*it;
}

// The exact path wins over the two fallbacks: "/about/" tries "about", then "about.html", then
// "about/index.html".
const AssetEntry* AssetTable::resolve(std::string_view requestPath) const {
  const std::string key = requestKey(requestPath);
  if (const AssetEntry* entry = find(key)) return entry;
  if (const AssetEntry* entry = find(key + ".html")) return entry;
  return find(key + "/index.html");
}

AssetRead AssetTable::read(std::string_view requestPath) const {
  const AssetEntry* entry = resolve(requestPath);
  if (!entry) return failure(nullptr, AssetError::notFound);
  return decompressEntry(*entry);
}

AssetRead decompressEntry(const AssetEntry& entry) {
  AssetRead read;
  read.path = entry.path;
  read.mediaType = entry.mediaType;
  if (!entry.compressed || !decompressExactly(entry, read.bytes)) return failure(&entry, AssetError::corrupt);
  // The stored checksum covers the decompressed bytes, so it can only be compared after unpacking.
  if (crc32(read.bytes) != entry.crc) return failure(&entry, AssetError::corrupt);
  return read;
}

// Decodes in a single pass, so "%2541" becomes "%41" and no further. An incomplete or non-hex
// escape such as "%4" or "%zz" is copied unchanged.
std::string decodePercentEscapes(std::string_view text) {
  std::string decoded;
  decoded.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      const int high = hexValue(text[i + 1]);
      const int low = hexValue(text[i + 2]);
      if (high >= 0 && low >= 0) {
        decoded.push_back(static_cast<char>(high * 16 + low));
        i += 2;
        continue;
      }
    }
    decoded.push_back(text[i]);
  }
  return decoded;
}

// One trailing slash goes before decoding and one leading slash after it, so an escaped slash at
// the end stays in the key. "/" becomes empty and gives the index document.
std::string requestKey(std::string_view requestPath) {
  if (requestPath.ends_with('/')) requestPath.remove_suffix(1);
  std::string key = decodePercentEscapes(requestPath);
  if (key.starts_with('/')) key.erase(0, 1);
  if (key.empty()) key = kIndexDocument;
  return key;
}

std::string_view mediaTypeForPath(std::string_view path) {
  for (const MediaType& media : kMediaTypes) {
    if (endsWithNoCase(path, media.extension)) return media.type;
  }
  return kDefaultMediaType;
}

std::uint32_t crc32(std::span<const std::uint8_t> bytes) {
  static const CrcTables t = makeCrcTables();
  std::uint32_t c = 0xFFFFFFFFu;
  const std::uint8_t* p = bytes.data();
  std::size_t left = bytes.size();
  for (; left >= 8; left -= 8, p += 8) {
    // The running checksum spans four bytes, so it is mixed into the first word only. The earliest
    // byte has seven more after it in the step and therefore uses table 7, the last uses table 0.
    const std::uint32_t low = loadLittleEndian(p) ^ c;
    const std::uint32_t high = loadLittleEndian(p + 4);
    c = t[7][low & 0xFFu] ^ t[6][(low >> 8) & 0xFFu] ^ t[5][(low >> 16) & 0xFFu] ^ t[4][low >> 24] ^
        t[3][high & 0xFFu] ^ t[2][(high >> 8) & 0xFFu] ^ t[1][(high >> 16) & 0xFFu] ^ t[0][high >> 24];
  }
  // Takes the remaining zero to seven bytes singly: of 19 bytes, the loop above handles 16 and
  // this one 3.
  for (; left > 0; --left, ++p) c = t[0][(c ^ *p) & 0xFFu] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

}  // namespace molvar
