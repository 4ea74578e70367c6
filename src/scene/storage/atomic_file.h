// Whole-file reads and writes that a crash cannot leave half done.
//
// A write goes to a file beside the target, is flushed to the disk, and then renamed over the target,
// so the target holds either its previous bytes or the new ones, never a mixture. A hook can make any
// stage fail or stop dead, which is how the tests stand in for a full disk, a read-only folder or a
// power cut.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "scene/storage/result.h"

namespace molvar {

enum class WriteStage { createFolder, openAside, writeAside, flushAside, replaceTarget };

enum class HookAction {
  proceed,
  fail,   // the stage fails as the system would fail it; the aside file is cleaned up
  crash,  // the program stops here: nothing is cleaned up (half the bytes when writing the aside file)
};

using WriteHook = std::function<HookAction(const std::filesystem::path& target, WriteStage stage)>;

// Fails with kStore when any stage fails.
Status writeFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                           const WriteHook& hook = {});

// The file beside `target` that a write goes to first.
std::filesystem::path asidePath(const std::filesystem::path& target);

enum class ReadOutcome {
  read,
  missing,
  tooLarge,  // refused without reading a byte of it
  failed,    // not a regular file, or it could not be opened or read
};

struct FileContents {
  ReadOutcome outcome = ReadOutcome::failed;
  std::string bytes;
};

// Reads a regular file of at most `maxBytes`. Devices and pipes are refused before opening, so reading
// never blocks on them.
FileContents readWholeFile(const std::filesystem::path& file, std::size_t maxBytes);

}  // namespace molvar
