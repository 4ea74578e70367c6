/*
 * Exercises writeFileAtomically on real files in temporary folders. A table of targets, each with
 * its own prepare and check step, covers what may be replaced and what must be refused. The
 * fixture tests then use a WriteHook to make a write fail or stop at a chosen stage. Throughout,
 * the evidence is the returned Status, the file contents and the folder listing, which would give
 * away a leftover aside file.
 */
#include "scene/storage/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/types.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <optional>
#include <set>

#include <gtest/gtest.h>

#include "sample_documents.h"

namespace molvar {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as empty text, so a missing target shows up as a mismatch and
// not as an exception.
std::string fileText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeText(const fs::path& file, std::string_view text) { std::ofstream(file, std::ios::binary) << text; }

// The mask keeps the nine permission bits and drops the file type. stat follows links, so the mode
// is that of the file a link leads to; 0 stands for a path that cannot be examined.
unsigned modeOf(const fs::path& file) {
  struct stat info {};
  return ::stat(file.c_str(), &info) == 0 ? info.st_mode & 0777 : 0;
}

// Lists one level: links and subfolders appear by name, and what is inside a subfolder does not.
std::set<std::string> namesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// googletest constructs a new fixture object for each test, so the tests do not share a folder.
class AtomicFileTest : public ::testing::Test {
 protected:
  fs::path at(std::string_view name) const { return folder_.path() / name; }
  testing::TemporaryFolder folder_;
};

// What a write leaves behind at every kind of target: the link kept and its file replaced, whatever is not
// a regular file refused and untouched, permissions kept, no file of the user's taken for scratch space.
TEST(AtomicFileTargets, EachKindIsReplacedOnlyWhenItIsAWritableRegularFile) {
  using Folder = const fs::path&;
  struct Case {
    const char* name;
    std::function<void(Folder)> prepare;  // makes what is at "target" (and beside it)
    std::string_view reason;              // empty: the write succeeds
    std::string written;                  // the file, relative to the folder, that then holds "new"
    std::function<void(Folder)> check;    // what else must hold afterwards
  };
  const std::vector<Case> cases{
      {"nothing there yet",
       [](Folder) {},
       {},
       "target",
       [](Folder f) { EXPECT_EQ(modeOf(f / "target"), 0600u) << "the user's data is the user's alone"; }},
      {"a private file keeps its permissions",
       [](Folder f) {
         writeText(f / "target", "old");
         ::chmod((f / "target").c_str(), 0600);
       },
       {},
       "target",
       [](Folder f) { EXPECT_EQ(modeOf(f / "target"), 0600u); }},
      {"a shared file keeps its permissions",
       [](Folder f) {
         writeText(f / "target", "old");
         ::chmod((f / "target").c_str(), 0664);
       },
       {},
       "target",
       [](Folder f) { EXPECT_EQ(modeOf(f / "target"), 0664u); }},
      {"a link: its file is replaced and the link stays",
       [](Folder f) {
         fs::create_directories(f / "real");
         writeText(f / "real" / "file", "old");
         // A relative link resolves from the folder that holds it, not from the working directory,
         // so the case works wherever the tests are run.
         fs::create_symlink("real/file", f / "target");
       },
       {},
       "real/file",
       [](Folder f) { EXPECT_TRUE(fs::is_symlink(f / "target")); }},
      {"a link to a link",
       [](Folder f) {
         // Two hops lead from target to middle to real. A writer that followed just one would
         // replace middle with a regular file, which the check for both links catches.
         writeText(f / "real", "old");
         fs::create_symlink("real", f / "middle");
         fs::create_symlink("middle", f / "target");
       },
       {},
       "real",
       [](Folder f) {
         EXPECT_TRUE(fs::is_symlink(f / "target"));
         EXPECT_TRUE(fs::is_symlink(f / "middle"));
       }},
      {"a dangling link: the file it names is made",
       [](Folder f) { fs::create_symlink("made", f / "target"); },
       {},
       "made",
       [](Folder f) { EXPECT_TRUE(fs::is_symlink(f / "target")); }},
      {"a loop of links",
       [](Folder f) {
         // The two links point at each other, so following them leads to no file and the write has
         // to be refused with both left in place.
         fs::create_symlink("other", f / "target");
         fs::create_symlink("target", f / "other");
       },
       reasons::kNotAFile,
       {},
       [](Folder f) { EXPECT_TRUE(fs::is_symlink(f / "target")); }},
      {"a named pipe",
       [](Folder f) { ASSERT_EQ(::mkfifo((f / "target").c_str(), 0600), 0); },
       reasons::kNotAFile,
       {},
       [](Folder f) { EXPECT_TRUE(fs::is_fifo(f / "target")); }},
      // A device node of its own where the system allows one (root), so that a writer that got this wrong
      // replaces nothing of the machine's; else a link to the null device.
      {"a device",
       [](Folder f) {
         // Either branch meets the check further down, because is_character_file follows a link to
         // what it names.
         if (::mknod((f / "target").c_str(), S_IFCHR | 0600, makedev(1, 3)) != 0) {
           fs::create_symlink("/dev/null", f / "target");
         }
       },
       reasons::kNotAFile,
       {},
       [](Folder f) { EXPECT_TRUE(fs::is_character_file(f / "target")); }},
      {"a folder",
       [](Folder f) { fs::create_directories(f / "target"); },
       reasons::kNotAFile,
       {},
       [](Folder f) { EXPECT_TRUE(fs::is_directory(f / "target")); }},
      {"a read-only file",
       [](Folder f) {
         // On POSIX, renaming over a file asks for write permission on the folder and not on the
         // file. The file's own mode therefore has to be respected separately, or this target
         // would be replaced.
         writeText(f / "target", "old");
         ::chmod((f / "target").c_str(), 0444);
       },
       reasons::kReadOnly,
       {},
       [](Folder f) { EXPECT_EQ(fileText(f / "target"), "old"); }},
      {"a file in a read-only folder",
       [](Folder f) {
         // The file and the link are made before the folder is locked, since nothing can be
         // created in it afterwards by an ordinary user. The check unlocks it again at its end, so
         // that its content can be deleted.
         fs::create_directories(f / "locked");
         writeText(f / "locked" / "file", "old");
         fs::create_symlink("locked/file", f / "target");
         ::chmod((f / "locked").c_str(), 0555);
       },
       reasons::kReadOnly,
       {},
       [](Folder f) {
         EXPECT_EQ(fileText(f / "locked" / "file"), "old");
         EXPECT_EQ(namesIn(f / "locked"), std::set<std::string>{"file"});
         ::chmod((f / "locked").c_str(), 0755);
       }},
      {"the user's own files beside it, of the names a writer might pick",
       [](Folder f) {
         // The neighbours carry plausible scratch names. A writer that used a fixed name such as
         // target.tmp would overwrite or remove one of them.
         writeText(f / "target", "old");
         writeText(f / "target.tmp", "mine");
         writeText(f / ".target.tmp", "mine too");
       },
       {},
       "target",
       [](Folder f) {
         EXPECT_EQ(fileText(f / "target.tmp"), "mine");
         EXPECT_EQ(fileText(f / ".target.tmp"), "mine too");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each case keeps one case's links and permissions away from the next.
    const testing::TemporaryFolder folder;
    const fs::path& f = folder.path();
    c.prepare(f);
    // Taken after prepare, so the listing already contains what the case set up and any later
    // difference comes from the write.
    const std::set<std::string> before = namesIn(f);
    const Status written = writeFileAtomically(f / "target", "new");
    // The reason column doubles as the switch: empty means that the write must succeed, otherwise
    // the status must carry exactly that reason.
    if (c.reason.empty()) {
      EXPECT_TRUE(written) << written.reason();
      EXPECT_EQ(fileText(f / c.written), "new");
    } else {
      EXPECT_FALSE(written);
      EXPECT_EQ(written.reason(), c.reason);
    }
    std::set<std::string> after = namesIn(f);
    // A file the write was meant to create is taken out before the listings are compared. With a
    // dangling link the listing grows from {target} to {made, target}, and made is dropped. A path
    // such as real/file is not a name at this level, so erasing it changes nothing.
    if (!c.written.empty() && !before.contains(c.written)) after.erase(c.written);
    EXPECT_EQ(after, before) << "nothing left beside the target, nothing of the user's gone";
    c.check(f);
  }
}

TEST_F(AtomicFileTest, ANewSharedFileFollowsTheUmask) {
  // The umask belongs to the whole process, so it is put back right after the write and ahead of
  // the ASSERT, which could leave the test early. With standard access 0666 less 022 gives 0644,
  // where the default access gave 0600 in the table above.
  const mode_t previous = ::umask(022);
  const Status written = writeFileAtomically(at("export.json"), "{}", {}, NewFileAccess::standard);
  ::umask(previous);
  ASSERT_TRUE(written);
  EXPECT_EQ(modeOf(at("export.json")), 0644u);
}

// Makes the write fail at four stages in turn. Each round relies on the one before having left
// "old" in the target, and the listing proves that the aside file is gone.
TEST_F(AtomicFileTest, AFailedWriteRemovesItsAsideFileAndLeavesTheTarget) {
  writeText(at("target"), "old");
  for (const WriteStage stage :
       {WriteStage::openAside, WriteStage::writeAside, WriteStage::flushAside, WriteStage::replaceTarget}) {
    SCOPED_TRACE(static_cast<int>(stage));
    // The stage parameter hides the fixture's at() inside this lambda.
    const WriteHook hook = [&](const fs::path&, WriteStage at) {
      return at == stage ? HookAction::fail : HookAction::proceed;
    };
    const Status written = writeFileAtomically(at("target"), "new", hook);
    EXPECT_FALSE(written);
    EXPECT_EQ(written.reason(), reasons::kStore);
    EXPECT_EQ(fileText(at("target")), "old");
    EXPECT_EQ(namesIn(folder_.path()), std::set<std::string>{"target"});
  }
}

TEST_F(AtomicFileTest, AsideNamesAreMarkedAsTheWritersOwn) {
  EXPECT_FALSE(isAsideName("target.tmp", "target"));
  EXPECT_FALSE(isAsideName(".target.tmp", "target"));
  EXPECT_FALSE(isAsideName("target", "target"));
  // With crash the aside file stays behind, unlike with fail, and that gives the test a real aside
  // name to examine.
  const WriteHook stopAtReplace = [](const fs::path&, WriteStage at) {
    return at == WriteStage::replaceTarget ? HookAction::crash : HookAction::proceed;
  };
  ASSERT_FALSE(writeFileAtomically(at("target"), "new", stopAtReplace));
  const std::set<std::string> left = namesIn(folder_.path());
  // The target never existed, so the one name left is the aside file. This must hold before
  // begin() is dereferenced below.
  ASSERT_EQ(left.size(), 1u);
  EXPECT_TRUE(isAsideName(*left.begin(), "target")) << *left.begin();
  EXPECT_FALSE(fs::exists(at("target")));
}

}  // namespace
}  // namespace molvar
