/*
 * Carries scenes between SceneDocument and the JSON text kept on disk, and derives a file-name
 * stem from a scene name. Import and export meet in sceneFromText, which parses text and hands the
 * result to validateScene: importSceneFile feeds it the bytes it read, and exportSceneText feeds
 * it the text it has just produced, before exportSceneFile writes anything. Each step returns a
 * Result, and the reason of a refusing step is passed on to the caller. The functions share no
 * state.
 */
#include "scene/storage/scene_file.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "scene/scene_json.h"
#include "scene/storage/json_input.h"
#include "scene/storage/unicode_text.h"
#include "scene/storage/validate_scene.h"

namespace molvar {
namespace {

constexpr std::string_view kDefaultFileStem = "Molvar";
constexpr char kReservedNameMark = '_';

// Device names that Windows refuses as file names, whatever extension follows.
constexpr std::array<std::string_view, 28> kReservedStems{
    "CON",  "PRN",  "AUX",  "NUL",  "COM0",   "COM1",    "COM2",   "COM3", "COM4", "COM5",
    "COM6", "COM7", "COM8", "COM9", "LPT0",   "LPT1",    "LPT2",   "LPT3", "LPT4", "LPT5",
    "LPT6", "LPT7", "LPT8", "LPT9", "CONIN$", "CONOUT$", "CLOCK$", "$MFT"};

bool isReservedStem(std::string_view stem) {
  return std::any_of(kReservedStems.begin(), kReservedStems.end(), [&](std::string_view reserved) {
    // Given both ends of both ranges, std::equal compares lengths too, so "con" matches CON but
    // "console" does not. Only the stem is raised to upper case, so the table must stay in upper
    // case.
    return std::equal(stem.begin(), stem.end(), reserved.begin(), reserved.end(), [](char a, char b) {
      return std::toupper(static_cast<unsigned char>(a)) == static_cast<unsigned char>(b);
    });
  });
}

bool keepsInFileName(char32_t codePoint) {
  return codePoint == U'_' || codePoint == U'-' || isLetterOrDigit(codePoint);
}

}  // namespace

std::string sceneFileName(std::string_view name) {
  const std::string_view trimmed = trimWhiteSpace(name);
  std::string stem;
  stem.reserve(trimmed.size());
  bool inRun = false;
  std::size_t offset = 0;
  while (offset < trimmed.size()) {
    const std::size_t start = offset;
    const char32_t codePoint = decodeCodePoint(trimmed, offset);
    if (keepsInFileName(codePoint)) {
      // Copies the original bytes of the code point, so nothing is encoded again. Clearing inRun
      // lets the next dropped character add a dash: "a / b" becomes "a-b".
      stem.append(trimmed.substr(start, offset - start));
      inRun = false;
    } else if (!inRun) {
      stem.push_back('-');
      inRun = true;
    }
  }
  stem.resize(leadingUtf16Units(stem, kMaxFileStemUnits).size());
  if (stem.empty()) return std::string(kDefaultFileStem);
  // The mark cannot push the stem over the limit, because the longest reserved name has only seven
  // characters.
  if (isReservedStem(stem)) stem.push_back(kReservedNameMark);
  return stem;
}

Result<SceneDocument> sceneFromText(std::string_view text) {
  const auto parsed = parseUntrustedJson(text);
  if (!parsed) return Result<SceneDocument>::failure(parsed.reason());
  return validateScene(*parsed);
}

Result<SceneDocument> importSceneFile(const std::filesystem::path& file) {
  const FileContents contents = readWholeFile(file, kMaxSceneFileBytes);
  switch (contents.outcome) {
    case ReadOutcome::read: return sceneFromText(contents.bytes);
    case ReadOutcome::tooLarge: return Result<SceneDocument>::failure(reasons::kFileSize);
    // Both outcomes leave the switch and give kFile, so a caller cannot tell an absent file from
    // an unreadable one.
    case ReadOutcome::missing:
    case ReadOutcome::failed: break;
  }
  return Result<SceneDocument>::failure(reasons::kFile);
}

Result<std::string> exportSceneText(const SceneDocument& document) {
  using R = Result<std::string>;
  std::string text = sceneFileText(document);
  if (text.size() > kMaxSceneFileBytes) return R::failure(reasons::kFileSize);
  // The size is checked first, so oversized text is never parsed. The document read back is
  // dropped; only its success matters.
  const auto readBack = sceneFromText(text);
  if (!readBack) return R::failure(readBack.reason());
  return R::success(std::move(text));
}

Status exportSceneFile(const SceneDocument& document, const std::filesystem::path& file,
                       const WriteHook& hook) {
  const auto text = exportSceneText(document);
  if (!text) return Status::failure(text.reason());
  return writeFileAtomically(file, *text, hook, NewFileAccess::standard);
}

}  // namespace molvar
