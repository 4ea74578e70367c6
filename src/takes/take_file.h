// Take files: `NAME.molvar-take.json`, read with the same care as scene files. A take is accepted whole
// or refused whole with the reason of the first check that failed:
//   "File size", "File", "Not JSON"  as for scene files;
//   "Take"     the record itself: format, version, step count, event list and every event in turn;
//   "Version"  recorded by another version of Molvar, which would not play it the same;
//   "Scene", "Piece", …  the validator's reason for the start, the end or a piece an event carries.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "scene/storage/atomic_file.h"
#include "scene/storage/result.h"
#include "takes/take.h"

namespace molvar {

namespace reasons {
inline constexpr std::string_view kTake = "Take";
inline constexpr std::string_view kVersion = "Version";
}  // namespace reasons

// The text of a take file: compact events, one JSON text, a final newline.
std::string takeFileText(const Take& take);

// The clean take of a file's text, or why it is refused. `version` is the running Molvar's.
Result<Take> takeFromText(std::string_view text, std::string_view version);

// Refuses a file over kMaxTakeFileBytes without reading it, one that cannot be read, then as takeFromText.
Result<Take> readTakeFile(const std::filesystem::path& file, std::string_view version);

// Writes the take atomically; a take whose text would be refused on reading is not written.
Status writeTakeFile(const Take& take, const std::filesystem::path& file, std::string_view version,
                     const WriteHook& hook = {});

// The catalogue key of the message for a refused take's reason.
std::string_view takeRefusalKey(std::string_view reason);

// Whether a file's name says it holds a take.
bool isTakeFileName(const std::filesystem::path& file);

}  // namespace molvar
