// The build step that puts the assets folder into the executable: each file compressed with Brotli at its
// best setting, then one C++ source listing every file with its compressed bytes, size and checksum. The
// bytes come in through the assembler's `.incbin` where the compiler has one, so the source stays small
// however large the assets grow; elsewhere they are written out as arrays.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace molvar {

enum class EmbedStyle { incbin, array };

struct EmbeddedFile {
  std::string key;                   // "assets/branding/icon.png"
  std::filesystem::path source;      // the file as it is in the assets folder
  std::filesystem::path compressed;  // its Brotli stream, written by `compressBest`
};

std::optional<std::vector<std::uint8_t>> readWholeFile(const std::filesystem::path& path);

// Brotli at the best quality and the largest standard window; text formats in the encoder's text mode.
std::optional<std::vector<std::uint8_t>> compressBest(std::span<const std::uint8_t> bytes, bool text);

// Whether a file name counts as text for the encoder's mode choice.
bool isTextAsset(const std::string& key);

// The C++ source of the table. Reads every source (for its size and checksum) and every compressed
// stream; the reason is set when one of them cannot be read.
struct TableSource {
  std::string text;
  std::string error;
};
// `function` names the generated `std::span<const AssetEntry> molvar::<function>()`.
TableSource tableSource(const std::vector<EmbeddedFile>& files, EmbedStyle style,
                        const std::string& function);

// A C++ string literal that spells these bytes exactly.
std::string cppStringLiteral(std::string_view bytes);

}  // namespace molvar
