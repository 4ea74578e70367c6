/*
 * Keeps asset entries sorted by path, finds one by binary search and unpacks it into a fresh
 * buffer. A read runs from the lookup through the Brotli decoder to the CRC-32 check, and a
 * failure at any stage becomes an AssetRead with an error and no bytes. The table stores no
 * unpacked data, so each read of a found entry decompresses again. Lookups depend on the order set
 * up by the constructor.
 */
#include "assets/asset_table.h"

#include <algorithm>
#include <array>
#include <utility>

#include <brotli/decode.h>

namespace molvar {

namespace {

// Eight tables let the checksum take eight bytes per step ("slicing by eight"), several times faster than
// a byte at a time; every read of an asset pays for it.
using CrcTables = std::array<std::array<std::uint32_t, 256>, 8>;

CrcTables makeCrcTables() {
  constexpr std::uint32_t kReflectedPolynomial = 0xEDB88320u;
  CrcTables tables{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int bit = 0; bit < 8; ++bit) c = (c & 1u) ? kReflectedPolynomial ^ (c >> 1) : c >> 1;
    tables[0][n] = c;
  }
  // Table k holds the checksum effect of a byte followed by k zero bytes, each derived from the
  // table before it by feeding in one more zero byte.
  for (std::size_t k = 1; k < tables.size(); ++k) {
    for (std::uint32_t n = 0; n < 256; ++n) {
      tables[k][n] = (tables[k - 1][n] >> 8) ^ tables[0][tables[k - 1][n] & 0xFFu];
    }
  }
  return tables;
}

std::uint32_t loadLittleEndian(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

AssetRead failure(const AssetEntry* entry, AssetError error) {
  AssetRead read;
  if (entry) {
    read.path = entry->path;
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
  // An empty vector may have a null data pointer, so an empty asset gets a real address; with
  // availableOut at 0 nothing is written there.
  std::uint8_t emptySink = 0;
  std::size_t availableOut = out.size();
  std::uint8_t* nextOut = out.empty() ? &emptySink : out.data();
  const BrotliDecoderResult result =
      BrotliDecoderDecompressStream(state, &availableIn, &nextIn, &availableOut, &nextOut, nullptr);
  BrotliDecoderDestroyInstance(state);
  // A stream cut short or longer than entry.size does not end in SUCCESS, stray bytes leave
  // availableIn above 0, and a stream that is too short leaves availableOut above 0.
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
  // The search lands on the first path not less than the key, which may be another file, so
  // equality must be checked.
  if (it == entries_.end() || it->path != key) return nullptr;
  return &*it;
}

AssetRead AssetTable::bytes(std::string_view key) const {
  const AssetEntry* entry = find(key);
  if (!entry) return failure(nullptr, AssetError::notFound);
  return decompressEntry(*entry);
}

AssetRead decompressEntry(const AssetEntry& entry) {
  AssetRead read;
  read.path = entry.path;
  // The failure result is built anew, so partly unpacked bytes never reach the caller.
  if (!entry.compressed || !decompressExactly(entry, read.bytes)) return failure(&entry, AssetError::corrupt);
  if (crc32(read.bytes) != entry.crc) return failure(&entry, AssetError::corrupt);
  return read;
}

std::uint32_t crc32(std::span<const std::uint8_t> bytes) {
  static const CrcTables t = makeCrcTables();
  std::uint32_t c = 0xFFFFFFFFu;
  const std::uint8_t* p = bytes.data();
  std::size_t left = bytes.size();
  for (; left >= 8; left -= 8, p += 8) {
    // The running checksum mixes into the first four bytes only. The first byte has seven more
    // after it in the step and so uses t[7], the last uses t[0].
    const std::uint32_t low = loadLittleEndian(p) ^ c;
    const std::uint32_t high = loadLittleEndian(p + 4);
    c = t[7][low & 0xFFu] ^ t[6][(low >> 8) & 0xFFu] ^ t[5][(low >> 16) & 0xFFu] ^ t[4][low >> 24] ^
        t[3][high & 0xFFu] ^ t[2][(high >> 8) & 0xFFu] ^ t[1][(high >> 16) & 0xFFu] ^ t[0][high >> 24];
  }
  // Takes the remaining zero to seven bytes singly: 20 bytes make two steps of eight, then four
  // here.
  for (; left > 0; --left, ++p) c = t[0][(c ^ *p) & 0xFFu] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

}  // namespace molvar
