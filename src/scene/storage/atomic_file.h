// Whole-file reads and writes that a crash cannot leave half done, and that destroy nothing at the target.
//
// A write goes to a new file of a unique name beside the target, is flushed to the disk, and then renamed
// over the target, so the target holds either its previous bytes or the new ones, never a mixture. A
// symbolic link is followed and the file it names is replaced, so the link stays; anything at the target
// that is not a regular file (a folder, a pipe, a device) or that is read-only is refused and left as it
// is. A replaced file keeps its permissions. A hook can make any stage fail or stop dead, which is how the
// tests stand in for a full disk, a read-only folder or a power cut.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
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

// Who may read a file that the write creates (a file that is replaced keeps the permissions it had).
enum class NewFileAccess {
  owner,     // the per-user store and what is kept beside it: only its owner reads it
  standard,  // a file the user exports to share: what the user's umask allows
};

// Fails with kNotAFile when the target (after its links) is anything but a regular file or absent, with
// kReadOnly when it or its folder is read-only, and with kStore when any stage of the write fails. The
// target is unchanged after every failure, and no aside file is left behind (except after a `crash`).
Status writeFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                           const WriteHook& hook = {}, NewFileAccess access = NewFileAccess::owner);

// The path a write to `target` replaces: `target` with every symbolic link followed, the last one
// possibly naming a file that does not exist yet. A loop of links gives nothing.
std::optional<std::filesystem::path> followLinks(const std::filesystem::path& target);

// Whether `file` is a name that a write to `target` uses for its aside file.
bool isAsideName(const std::filesystem::path& file, const std::filesystem::path& target);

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
