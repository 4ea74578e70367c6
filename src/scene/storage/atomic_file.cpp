#include "scene/storage/atomic_file.h"

#include <algorithm>
#include <fstream>
#include <system_error>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#endif

namespace molvar {
namespace {

namespace fs = std::filesystem;

HookAction ask(const WriteHook& hook, const fs::path& target, WriteStage stage) {
  return hook ? hook(target, stage) : HookAction::proceed;
}

#if defined(_WIN32)
int openForWriting(const fs::path& file) {
  return _wopen(file.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE);
}
bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const int written =
        _write(fd, bytes.data(), static_cast<unsigned>(std::min<std::size_t>(bytes.size(), 1 << 20)));
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}
bool flushToDisk(int fd) { return _commit(fd) == 0; }
bool closeFile(int fd) { return _close(fd) == 0; }
void syncFolder(const fs::path&) {}  // NTFS makes the rename durable by itself
#else
int openForWriting(const fs::path& file) {
  return ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
}
bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}
bool flushToDisk(int fd) { return ::fsync(fd) == 0; }
bool closeFile(int fd) { return ::close(fd) == 0; }
// Makes the rename itself survive a power cut; a folder that cannot be synced still holds the new file.
void syncFolder(const fs::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}
#endif

Status refused() { return Status::failure(reasons::kStore); }

// Writes and flushes the aside file; false when the system or the hook fails a stage.
bool writeAside(const fs::path& aside, const fs::path& target, std::string_view bytes, const WriteHook& hook,
                bool& crashed) {
  const auto stop = [&](WriteStage stage) {
    const HookAction action = ask(hook, target, stage);
    crashed = action == HookAction::crash;
    return action != HookAction::proceed;
  };
  if (stop(WriteStage::openAside)) return false;
  const int fd = openForWriting(aside);
  if (fd < 0) return false;
  const HookAction atWrite = ask(hook, target, WriteStage::writeAside);
  if (atWrite == HookAction::crash) {
    writeAll(fd, bytes.substr(0, bytes.size() / 2));
    closeFile(fd);
    crashed = true;
    return false;
  }
  bool ok = atWrite == HookAction::proceed && writeAll(fd, bytes);
  ok = ok && !stop(WriteStage::flushAside) && flushToDisk(fd);
  const bool closed = closeFile(fd);
  return ok && closed;
}

}  // namespace

fs::path asidePath(const fs::path& target) {
  fs::path aside = target;
  aside += ".tmp";
  return aside;
}

Status writeFileAtomically(const fs::path& target, std::string_view bytes, const WriteHook& hook) {
  std::error_code error;
  const fs::path folder = target.parent_path();
  if (ask(hook, target, WriteStage::createFolder) != HookAction::proceed) return refused();
  if (!folder.empty()) fs::create_directories(folder, error);
  if (error) return refused();

  const fs::path aside = asidePath(target);
  bool crashed = false;
  if (!writeAside(aside, target, bytes, hook, crashed)) {
    if (!crashed) fs::remove(aside, error);
    return refused();
  }
  const HookAction atReplace = ask(hook, target, WriteStage::replaceTarget);
  if (atReplace == HookAction::crash) return refused();
  if (atReplace == HookAction::fail) {
    fs::remove(aside, error);
    return refused();
  }
  fs::rename(aside, target, error);
  if (error) {
    fs::remove(aside, error);
    return refused();
  }
  syncFolder(folder);
  return succeeded();
}

FileContents readWholeFile(const fs::path& file, std::size_t maxBytes) {
  std::error_code error;
  const fs::file_status status = fs::status(file, error);
  if (status.type() == fs::file_type::not_found) return {ReadOutcome::missing, {}};
  if (error || status.type() != fs::file_type::regular) return {ReadOutcome::failed, {}};
  const std::uintmax_t size = fs::file_size(file, error);
  if (error) return {ReadOutcome::failed, {}};
  if (size > maxBytes) return {ReadOutcome::tooLarge, {}};

  std::ifstream in(file, std::ios::binary);
  if (!in) return {ReadOutcome::failed, {}};
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(size));
  // The file may grow after its size was taken, so the limit holds for what is actually read.
  char chunk[16384];
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    bytes.append(chunk, static_cast<std::size_t>(in.gcount()));
    if (bytes.size() > maxBytes) return {ReadOutcome::tooLarge, {}};
  }
  if (in.bad()) return {ReadOutcome::failed, {}};
  return {ReadOutcome::read, std::move(bytes)};
}

}  // namespace molvar
