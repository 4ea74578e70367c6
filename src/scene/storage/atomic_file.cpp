#include "scene/storage/atomic_file.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <random>
#include <system_error>
#include <utility>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#endif

namespace molvar {
namespace {

namespace fs = std::filesystem;

// Past this many links in a row the path is taken for a loop (the system's own limit is 40).
constexpr int kMostLinks = 40;
// A fresh name is tried this many times when the one drawn is taken; sixteen draws of 48 bits that all
// meet an existing file mean something else is wrong.
constexpr int kAsideNameTries = 16;
// The aside file is hidden and marked as Molvar's, so a listing does not show it and no user file is
// mistaken for one: ".NAME.molvar-XXXXXXXXXXXX".
constexpr std::string_view kAsideMark = ".molvar-";
constexpr std::size_t kAsideTokenDigits = 12;

HookAction ask(const WriteHook& hook, const fs::path& target, WriteStage stage) {
  return hook ? hook(target, stage) : HookAction::proceed;
}

// Drawn afresh from the system for every name: a generator kept in the process would hand a forked child
// the very names its parent, or an earlier child killed mid-write, already left behind.
std::string asideToken() {
  std::random_device system;
  constexpr char kDigits[] = "0123456789abcdef";
  std::string token;
  std::uint64_t bits = (std::uint64_t{system()} << 32) ^ system();
  for (std::size_t i = 0; i < kAsideTokenDigits; ++i, bits >>= 4) token += kDigits[bits & 0xF];
  return token;
}

// ".NAME.molvar-": what every aside name of the target starts with.
std::string asideStem(const fs::path& target) {
  std::string stem(1, '.');
  stem.append(target.filename().string());
  stem.append(kAsideMark);
  return stem;
}

fs::path asideName(const fs::path& target) {
  return target.parent_path() / (asideStem(target) + asideToken());
}

// What is at the target now, after its links.
struct TargetState {
  bool exists = false;
  unsigned mode = 0;  // permission bits of an existing file
  long owner = -1;
  long group = -1;
};

#if defined(_WIN32)
int createExclusive(const fs::path& file, NewFileAccess) {
  return _wopen(file.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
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
void takeOverAccess(int, const TargetState&) {}
bool writable(const fs::path& path) {
  std::error_code error;
  const fs::perms perms = fs::status(path, error).permissions();
  return !error && (perms & fs::perms::owner_write) != fs::perms::none;
}
void syncFolder(const fs::path&) {}  // NTFS makes the rename durable by itself
#else
int createExclusive(const fs::path& file, NewFileAccess access) {
  // The user's umask still applies to the standard mode, as for any file a program creates.
  const mode_t mode = access == NewFileAccess::owner ? 0600 : 0666;
  return ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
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
// The replacement is the same file to everyone who could read or write the old one. An owner that cannot
// be given (another user's file, when not root) keeps the writer's; the permissions are given anyway.
void takeOverAccess(int fd, const TargetState& target) {
  if (::fchown(fd, static_cast<uid_t>(target.owner), static_cast<gid_t>(target.group)) != 0) {
    if (::fchown(fd, static_cast<uid_t>(-1), static_cast<gid_t>(target.group)) != 0) {
      // The writer's own group, then; the permissions below still hold.
    }
  }
  if (::fchmod(fd, static_cast<mode_t>(target.mode)) != 0) {
    // A file system without permissions (a FAT stick) takes its own; the bytes are what matters.
  }
}
// Read-only by its permission bits (which hold for root too, who could write anyway) or to this user.
bool writable(const fs::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return false;
  return (info.st_mode & 0222) != 0 && ::access(path.c_str(), W_OK) == 0;
}
// Makes the rename itself survive a power cut; a folder that cannot be synced still holds the new file.
void syncFolder(const fs::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}
#endif

Status refused() { return Status::failure(reasons::kStore); }

// What is at `target` (already past its links): nothing, a regular file, or a refusal.
Result<TargetState> inspect(const fs::path& target) {
  using R = Result<TargetState>;
  std::error_code error;
  const fs::file_status status = fs::symlink_status(target, error);
  if (status.type() == fs::file_type::not_found) return R::success({});
  if (error) return R::failure(reasons::kStore);
  if (status.type() != fs::file_type::regular) return R::failure(reasons::kNotAFile);
  if (!writable(target)) return R::failure(reasons::kReadOnly);
  TargetState state;
  state.exists = true;
#if !defined(_WIN32)
  struct stat info {};
  if (::stat(target.c_str(), &info) != 0) return R::failure(reasons::kStore);
  state.mode = info.st_mode & 0777;
  state.owner = static_cast<long>(info.st_uid);
  state.group = static_cast<long>(info.st_gid);
#endif
  return R::success(state);
}

// Creates the aside file of a fresh unique name, with the target's permissions when it has one; its
// descriptor (and its name in `aside`), or -1.
int createAside(const fs::path& target, const TargetState& state, NewFileAccess access, fs::path& aside) {
  int fd = -1;
  for (int attempt = 0; attempt < kAsideNameTries && fd < 0; ++attempt) {
    aside = asideName(target);
    fd = createExclusive(aside, access);
#if !defined(_WIN32)
    if (fd < 0 && errno != EEXIST) break;
#endif
  }
  if (fd >= 0 && state.exists) takeOverAccess(fd, state);
  return fd;
}

// Creates, writes and flushes the aside file; its name on success, nothing when the system or the hook
// fails a stage (`crashed` then says whether to leave it as it is).
std::optional<fs::path> writeAside(const fs::path& target, const TargetState& state, std::string_view bytes,
                                   NewFileAccess access, const WriteHook& hook, bool& crashed) {
  const auto stop = [&](WriteStage stage) {
    const HookAction action = ask(hook, target, stage);
    crashed = action == HookAction::crash;
    return action != HookAction::proceed;
  };
  if (stop(WriteStage::openAside)) return std::nullopt;
  fs::path aside;
  const int fd = createAside(target, state, access, aside);
  if (fd < 0) return std::nullopt;
  std::error_code error;
  const auto abandon = [&] {
    if (!crashed) fs::remove(aside, error);
    return std::nullopt;
  };
  const HookAction atWrite = ask(hook, target, WriteStage::writeAside);
  if (atWrite == HookAction::crash) {
    writeAll(fd, bytes.substr(0, bytes.size() / 2));
    closeFile(fd);
    crashed = true;
    return abandon();
  }
  bool ok = atWrite == HookAction::proceed && writeAll(fd, bytes);
  ok = ok && !stop(WriteStage::flushAside) && flushToDisk(fd);
  const bool closed = closeFile(fd);
  if (!ok || !closed) return abandon();
  return aside;
}

}  // namespace

std::optional<fs::path> followLinks(const fs::path& target) {
  fs::path at = target;
  for (int hop = 0; hop <= kMostLinks; ++hop) {
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(at, error))) return at;
    const fs::path next = fs::read_symlink(at, error);
    if (error) return std::nullopt;
    at = next.is_absolute() ? next : at.parent_path() / next;
  }
  return std::nullopt;
}

bool isAsideName(const fs::path& file, const fs::path& target) {
  const std::string stem = asideStem(target);
  const std::string name = file.filename().string();
  return name.size() == stem.size() + kAsideTokenDigits && name.starts_with(stem);
}

Status writeFileAtomically(const fs::path& requested, std::string_view bytes, const WriteHook& hook,
                           NewFileAccess access) {
  const std::optional<fs::path> resolved = followLinks(requested);
  if (!resolved) return Status::failure(reasons::kNotAFile);
  const fs::path& target = *resolved;
  const auto state = inspect(target);
  if (!state) return Status::failure(state.reason());

  std::error_code error;
  const fs::path folder = target.parent_path();
  if (ask(hook, requested, WriteStage::createFolder) != HookAction::proceed) return refused();
  if (!folder.empty()) fs::create_directories(folder, error);
  if (error) return refused();
  if (!writable(folder.empty() ? fs::path(".") : folder)) return Status::failure(reasons::kReadOnly);

  // The hook is asked about the path the caller named, which is what the tests know.
  bool crashed = false;
  const auto aside = writeAside(
      target, *state, bytes, access,
      [&](const fs::path&, WriteStage stage) { return ask(hook, requested, stage); }, crashed);
  if (!aside) return refused();
  const HookAction atReplace = ask(hook, requested, WriteStage::replaceTarget);
  if (atReplace == HookAction::crash) return refused();
  if (atReplace == HookAction::fail) {
    fs::remove(*aside, error);
    return refused();
  }
  fs::rename(*aside, target, error);
  if (error) {
    fs::remove(*aside, error);
    return refused();
  }
  syncFolder(folder);
  return succeeded();
}

FileReplacement::FileReplacement(fs::path target, fs::path aside, int fd)
    : target_(std::move(target)), aside_(std::move(aside)), fd_(fd) {}

FileReplacement::~FileReplacement() { abandon(); }

std::unique_ptr<FileReplacement> FileReplacement::begin(const fs::path& requested, NewFileAccess access,
                                                        Status& status) {
  const std::optional<fs::path> resolved = followLinks(requested);
  if (!resolved) {
    status = Status::failure(reasons::kNotAFile);
    return nullptr;
  }
  const auto state = inspect(*resolved);
  if (!state) {
    status = Status::failure(state.reason());
    return nullptr;
  }
  const fs::path folder = resolved->parent_path().empty() ? fs::path(".") : resolved->parent_path();
  std::error_code error;
  if (!fs::is_directory(folder, error)) {
    status = refused();
    return nullptr;
  }
  if (!writable(folder)) {
    status = Status::failure(reasons::kReadOnly);
    return nullptr;
  }
  fs::path aside;
  const int fd = createAside(*resolved, *state, access, aside);
  if (fd < 0) {
    status = refused();
    return nullptr;
  }
  status = succeeded();
  return std::unique_ptr<FileReplacement>(new FileReplacement(*resolved, std::move(aside), fd));
}

Status FileReplacement::commit() {
  if (settled_) return refused();
  const bool flushed = flushToDisk(fd_);
  const bool closed = closeFile(std::exchange(fd_, -1));
  std::error_code error;
  if (flushed && closed) fs::rename(aside_, target_, error);
  if (!flushed || !closed || error) {
    abandon();
    return refused();
  }
  settled_ = true;
  syncFolder(target_.parent_path());
  return succeeded();
}

void FileReplacement::abandon() {
  if (settled_) return;
  settled_ = true;
  if (fd_ >= 0) closeFile(std::exchange(fd_, -1));
  std::error_code error;
  fs::remove(aside_, error);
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
