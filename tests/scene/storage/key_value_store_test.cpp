/*
 * Checks a text store kept in one file on disk: values must outlive the instance that wrote them,
 * the file before the last write must stay as a backup, and a failed write or damaged file must
 * not take sound values with it. The fixture's store() opens a new instance at each call, so a
 * value reaches a later read through the disk alone. Failures come from a hook asked at the stages
 * of a write, or from bytes a test puts in the file itself.
 */
#include "scene/storage/key_value_store.h"

#include <fstream>

#include <gtest/gtest.h>

#include "sample_documents.h"

namespace molvar {
namespace {

namespace fs = std::filesystem;

std::string fileText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeText(const fs::path& file, std::string_view text) { std::ofstream(file, std::ios::binary) << text; }

class KeyValueStoreTest : public ::testing::Test {
 protected:
  // The app folder does not exist at first; the first write has to create it. Tests that place a
  // file by hand create it themselves, since opening a stream makes no folders.
  KeyValueStore store(WriteHook hook = {}) const {
    return KeyValueStore(folder_.path() / "app", {std::move(hook)});
  }
  fs::path file(std::string_view name) const { return folder_.path() / "app" / name; }
  // A value that is not present comes back as the number of its state, so a failed comparison
  // shows which state was met.
  std::string readBack(std::string_view key) const {
    const StoredText stored = store().read(key);
    if (stored.state == StoredState::present) return stored.text;
    std::string state = "state ";
    state += std::to_string(static_cast<int>(stored.state));
    return state;
  }

  testing::TemporaryFolder folder_;
};

TEST_F(KeyValueStoreTest, KeepsTextValuesAcrossInstances) {
  EXPECT_EQ(store().read("a").state, StoredState::absent) << "no file yet";
  ASSERT_TRUE(store().write("a", "first"));
  ASSERT_TRUE(store().write("b", "Köprü \"3\""));
  ASSERT_TRUE(store().write("a", "second"));
  EXPECT_EQ(readBack("a"), "second");
  EXPECT_EQ(readBack("b"), "Köprü \"3\"");
  EXPECT_EQ(store().read("c").state, StoredState::absent);
}

TEST_F(KeyValueStoreTest, KeepsThePreviousFileAsBackup) {
  ASSERT_TRUE(store().write("a", "first"));
  const std::string before = fileText(file(kStoreFileName));
  ASSERT_TRUE(store().write("a", "second"));
  EXPECT_EQ(fileText(file(kStoreBackupName)), before);
}

TEST_F(KeyValueStoreTest, AFailedWriteLeavesThePreviousValue) {
  const WriteStage stages[] = {WriteStage::createFolder, WriteStage::openAside, WriteStage::writeAside,
                               WriteStage::flushAside, WriteStage::replaceTarget};
  ASSERT_TRUE(store().write("a", "kept"));
  for (const HookAction action : {HookAction::fail, HookAction::crash}) {
    for (const WriteStage stage : stages) {
      SCOPED_TRACE(std::to_string(int(action)) + " at stage " + std::to_string(int(stage)));
      // Matching the file name as well as the stage lets writes to other targets proceed, so the
      // failure strikes the store file itself.
      const WriteHook hook = [&](const fs::path& target, WriteStage at) {
        return target.filename() == kStoreFileName && at == stage ? action : HookAction::proceed;
      };
      const Status written = store(hook).write("a", std::string(100000, 'x'));
      ASSERT_FALSE(written);
      EXPECT_EQ(written.reason(), reasons::kStore);
      EXPECT_EQ(readBack("a"), "kept") << "a fresh instance, as after a restart";
      // A reported failure has to clear its aside file away; a crash leaves no chance to, so
      // leftovers are checked in the fail round alone.
      if (action == HookAction::fail) {
        for (const auto& entry : fs::directory_iterator(file(""))) {
          EXPECT_FALSE(isAsideName(entry.path(), kStoreFileName)) << entry.path();
        }
      }
    }
  }
  ASSERT_TRUE(store().write("a", "after")) << "a stale aside file does not block the next write";
  EXPECT_EQ(readBack("a"), "after");
}

TEST_F(KeyValueStoreTest, TakesWhatADamagedFileLostFromTheBackup) {
  ASSERT_TRUE(store().write("a", "one"));
  ASSERT_TRUE(store().write("b", "two"));
  // This third write turns the file holding a and b into the backup, so c is in the main file
  // alone.
  ASSERT_TRUE(store().write("c", "three"));
  // Cut the file inside the value of "b": "a" survives in the file, "b" and "c" only in the backup.
  const std::string whole = fileText(file(kStoreFileName));
  const std::string damaged = whole.substr(0, whole.find("two") + 1);
  writeText(file(kStoreFileName), damaged);

  EXPECT_EQ(readBack("a"), "one");
  EXPECT_EQ(readBack("b"), "two");
  EXPECT_EQ(store().read("c").state, StoredState::absent) << "written after the backup was taken";

  ASSERT_TRUE(store().write("d", "four"));
  EXPECT_EQ(readBack("a"), "one");
  EXPECT_EQ(readBack("b"), "two");
  EXPECT_EQ(readBack("d"), "four");
  EXPECT_EQ(fileText(file(kStoreDamagedName)), damaged) << "the damaged bytes are set aside, not lost";
}

TEST_F(KeyValueStoreTest, AValueOfTheWrongTypeDoesNotHideTheOthers) {
  fs::create_directories(file(""));
  writeText(file(kStoreFileName), R"({"a": 5, "b": "two"})");
  // 5 is valid JSON but no text, so this key alone is unreadable; unavailable is for a store that
  // cannot be read as a whole.
  EXPECT_EQ(store().read("a").state, StoredState::unreadable);
  EXPECT_EQ(readBack("b"), "two");
}

TEST_F(KeyValueStoreTest, AnUnreadableStoreRefusesWritesAndKeepsItsFile) {
  // A folder where the file should be cannot be read, even by root.
  fs::create_directories(file(kStoreFileName) / "inside");
  EXPECT_EQ(store().read("a").state, StoredState::unavailable);
  const Status written = store().write("a", "x");
  EXPECT_FALSE(written);
  EXPECT_TRUE(fs::exists(file(kStoreFileName) / "inside"));
}

TEST_F(KeyValueStoreTest, LeavesAnOversizedFileAlone) {
  fs::create_directories(file(""));
  // 7 bytes before the value, 2000 in it and 2 after make 2009, over the limit of 1000 given
  // below.
  writeText(file(kStoreFileName), R"({"a": ")" + std::string(2000, 'x') + "\"}");
  const KeyValueStore small(folder_.path() / "app", {{}, 1000});
  EXPECT_EQ(small.read("a").state, StoredState::unavailable);
  EXPECT_FALSE(KeyValueStore(folder_.path() / "app", {{}, 1000}).write("a", "x"));
}

}  // namespace
}  // namespace molvar
