// The store survives being killed at any moment: a child process writes saves and drafts in a loop and is
// killed with SIGKILL at a seeded moment, again and again on the same store: between any two steps of a
// write (the child kills itself there through the store's write hook, so where a kill lands depends on
// the seed alone, never on how fast a loaded machine runs the child), or after a write that it has not
// yet reported. After every kill the store
// file reads clean, every save validates, and nothing but the write in flight is lost.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <string>

#include <gtest/gtest.h>

#include "sample_documents.h"
#include "scene/storage/local_storage.h"

namespace molvar {
namespace {

namespace fs = std::filesystem;

// The sanitizer build runs fewer: each of its writes costs ten times as much, and a quarter of the kills
// already takes every recovery path through the sanitizers.
#if defined(MOLVAR_STORE_KILLS)
constexpr int kKills = MOLVAR_STORE_KILLS;
#else
constexpr int kKills = 200;
#endif
// How long a child goes on writing after its first write, at most, in writes, before it is killed: a few,
// so that kills land in every step of a write, from its first to the rename, and the test stays short.
constexpr long long kLongestRunInWrites = 3;
constexpr std::size_t kSaveIds = saveCapacity;

// Write k (counting across every child) is a save named k when k is even, else a draft named k. The
// saves cycle through twelve ids, so the list is full and each save replaces the oldest.
bool isSave(long long k) { return k % 2 == 0; }

SceneDocument numbered(long long k, const std::vector<std::string>& ids) {
  SceneDocument document = testing::smallScene();
  document.name = std::to_string(k);
  document.id = ids[static_cast<std::size_t>(k / 2) % ids.size()];
  return document;
}

bool store(LocalStorage& storage, long long k, const std::vector<std::string>& ids) {
  return isSave(k) ? storage.storeSavedScene(numbered(k, ids)).ok()
                   : storage.storeDraft(numbered(k, ids)).ok();
}

// Writes from `first` on, telling the parent of every write that has completed, until it kills itself at
// its `killAt`-th moment: each step of a write the store's hook is asked about is one, and so is the end of
// each write before it is reported. Never returns.
[[noreturn]] void writeUntilKilled(const fs::path& folder, long long first,
                                   const std::vector<std::string>& ids, int progress, long long killAt) {
  long long moment = 0;
  const auto tick = [&] {
    if (moment++ == killAt) ::raise(SIGKILL);
  };
  StoreOptions options;
  options.writeHook = [&](const fs::path&, WriteStage) {
    tick();
    return HookAction::proceed;
  };
  LocalStorage storage{KeyValueStore(folder, options)};
  for (long long k = first;; ++k) {
    const bool ok = store(storage, k, ids);
    tick();
    if (!ok || ::write(progress, &k, sizeof k) != sizeof k) ::_exit(1);
  }
}

// The last write the child reported as completed, or `none` when it reported none.
long long lastReported(int progress, long long none) {
  long long last = none;
  long long k = 0;
  while (::read(progress, &k, sizeof k) == sizeof k) last = k;
  return last;
}

long long numberOf(const SceneDocument& document) { return std::stoll(document.name); }

// How many moments a child has in one write: the steps its hook is asked about, and the end.
long long momentsPerWrite(const fs::path& scratch, const std::vector<std::string>& ids) {
  long long steps = 0;
  StoreOptions options;
  options.writeHook = [&](const fs::path&, WriteStage) {
    ++steps;
    return HookAction::proceed;
  };
  LocalStorage storage{KeyValueStore(scratch, options)};
  EXPECT_TRUE(store(storage, 0, ids));
  return steps + 1;
}

// A folder in memory where the system has one: a kill tests what the process leaves behind, which is the
// same on any file system, and without waiting for the disk two hundred kills take a fraction of a second.
fs::path quickFolder() {
  std::error_code error;
  const fs::path memory = "/dev/shm";
  if (fs::is_directory(memory, error) && ::access(memory.c_str(), W_OK) == 0) return memory;
  return fs::temp_directory_path();
}

TEST(StoreKill, EveryKillLeavesTheStoreWholeAndLosesAtMostTheWriteInFlight) {
  testing::TemporaryFolder folder(quickFolder());
  std::vector<std::string> ids;
  for (std::size_t i = 0; i < kSaveIds; ++i) ids.push_back(newId());
  const long long perWrite = momentsPerWrite(folder.path() / "scratch", ids);
  std::mt19937 random(26);  // fixed, so a failure repeats
  // After the child's first write, which it always completes and reports.
  std::uniform_int_distribution<long long> killAt(perWrite, perWrite * (1 + kLongestRunInWrites));

  long long completed = -1;  // the last write any child reported
  int landedInFlight = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const long long first = completed + 1;
    const long long moment = killAt(random);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipeEnds[0]);
      writeUntilKilled(folder.path(), first, ids, pipeEnds[1], moment);
    }
    ::close(pipeEnds[1]);
    long long firstDone = 0;
    ASSERT_EQ(::read(pipeEnds[0], &firstDone, sizeof firstDone), static_cast<ssize_t>(sizeof firstDone));
    completed = firstDone;
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child stopped writing by itself";
    completed = lastReported(pipeEnds[0], completed);
    ::close(pipeEnds[0]);

    const LocalStorage storage{KeyValueStore(folder.path())};
    const std::string file = readWholeFile(folder.path() / kStoreFileName, std::size_t{1} << 20).bytes;
    ASSERT_FALSE(parseStoreFile(file).damaged) << file;
    ASSERT_FALSE(fs::exists(folder.path() / kStoreDamagedName));

    // The newest save and the draft are the last ones reported, or the write that was in flight.
    const long long inFlight = completed + 1;
    const long long lastSave = isSave(completed) ? completed : completed - 1;
    const long long lastDraft = isSave(completed) ? completed - 1 : completed;
    const std::vector<SceneDocument> saves = storage.listSavedScenes();
    ASSERT_FALSE(saves.empty());
    const long long newestSave = numberOf(saves.front());
    EXPECT_TRUE(newestSave == lastSave || (isSave(inFlight) && newestSave == inFlight)) << newestSave;
    const auto stored = storage.readStoredValue(kScenesKey);
    ASSERT_TRUE(stored && stored->is_array());
    EXPECT_EQ(stored->size(), saves.size()) << "every stored save validates";
    EXPECT_EQ(saves.size(), std::min<std::size_t>(kSaveIds, static_cast<std::size_t>(newestSave / 2 + 1)));
    if (lastDraft >= 0) {
      const auto draft = storage.loadDraft();
      ASSERT_TRUE(draft);
      const long long draftNumber = numberOf(*draft);
      EXPECT_TRUE(draftNumber == lastDraft || (!isSave(inFlight) && draftNumber == inFlight)) << draftNumber;
      if (draftNumber == inFlight) ++landedInFlight;
    }
    if (newestSave == inFlight) ++landedInFlight;
  }
  RecordProperty("writes", std::to_string(completed + 1));
  RecordProperty("inFlightLanded", std::to_string(landedInFlight));
}

}  // namespace
}  // namespace molvar
