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
#include <memory>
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

// The same write for bytes that someone else produces in pieces through a file descriptor (a video
// encoder): `begin` resolves the target's links, refuses what `writeFileAtomically` refuses and creates the
// unique aside file (the target's permissions taken over, or `access` for a new file; the target's folder
// must exist); the caller writes to `descriptor()`; `commit` flushes it to the disk and renames it over the
// target. A replacement abandoned, or destroyed before its commit succeeded, removes its aside file; the
// target is unchanged until then.
class FileReplacement {
 public:
  // Nothing, with the reason in `status`, when the target is refused or no aside file can be made.
  static std::unique_ptr<FileReplacement> begin(const std::filesystem::path& target, NewFileAccess access,
                                                Status& status);
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  int descriptor() const { return fd_; }
  const std::filesystem::path& target() const { return target_; }  // after its links
  // Fails with kStore, the aside file removed, when it cannot be flushed or put in place. Once only.
  Status commit();
  void abandon();

 private:
  FileReplacement(std::filesystem::path target, std::filesystem::path aside, int fd);
  std::filesystem::path target_;
  std::filesystem::path aside_;
  int fd_ = -1;
  bool settled_ = false;
};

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
