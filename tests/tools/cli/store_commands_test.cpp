// `molvar-cli store`: the saves, the draft and the Preferences of a store folder, through the program's
// own storage code.
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include "support/cli_runner.h"

namespace molvar {
namespace {

using nlohmann::json;
using testing::runCli;

// A store folder of the test's own, and scene files to put into it.
class CliStore : public testing::CliFolderTest {
 protected:
  void SetUp() override {
    CliFolderTest::SetUp();
    store_ = (folder() / "store").string();
    // The folder is made in advance, because a named store folder that does not exist is refused.
    std::filesystem::create_directories(store_);
  }
  testing::CliRun store(std::vector<std::string> words) const {
    // The command and the folder go in front, so a test writes just the part after them. The list
    // is a copy, and the caller's words stay as they were.
    words.insert(words.begin(), {"store", store_});
    return runCli(words);
  }
  // A scene file of the empty scenario under that name; its id through `id`.
  std::string sceneFile(const std::string& name, std::string* id = nullptr) const {
    // Scenes made by separate calls have different ids, so importing two of them gives two saves.
    // The name is also the file's name, and two files in one test need different ones.
    const auto run = runCli({"scenario", "empty", name});
    EXPECT_EQ(run.status, 0);
    if (id) *id = json::parse(run.out)["id"];
    return writeFile(name + ".molvar.json", run.out);
  }
  json listed() const {
    const auto run = store({"list"});
    EXPECT_EQ(run.status, 0) << run.err;
    return run.status == 0 ? json::parse(run.out) : json();
  }
  // The store file as another run of the program might have left it: full keys to JSON texts.
  void writeStoreFile(const json& values) const {
    json file = json::object();
    // Each value is JSON text inside a JSON string. A draft of {"a":1} is stored under
    // "molvar.v1.draft" as the string "{\"a\":1}".
    for (const auto& [key, value] : values.items()) file["molvar.v1." + key] = value.dump();
    // The stream lives for this statement alone, so the file is closed and complete before the
    // next run reads it.
    std::ofstream(std::filesystem::path(store_) / "molvar-store.json") << file.dump();
  }

  std::string store_;
};

// One line on standard error, nothing on standard output, status 2.
void expectRefusal(const testing::CliRun& run, const std::string& err = {}) {
  EXPECT_EQ(run.status, 2);
  EXPECT_TRUE(run.out.empty());
  // A failed assertion leaves just this function, and the calling test goes on. It guards the line
  // below, where an empty text would make size() - 1 wrap round.
  ASSERT_FALSE(run.err.empty());
  EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
  // Without a given text any single line will do, for refusals whose wording the test leaves open.
  if (!err.empty()) {
    EXPECT_EQ(run.err, err + "\n");
  }
}

TEST_F(CliStore, ImportsListsExportsAndRemovesSaves) {
  EXPECT_EQ(listed(), json::array());
  std::string bridgeId;
  const std::string bridge = sceneFile("Old bridge", &bridgeId);
  const auto imported = store({"import", bridge});
  ASSERT_EQ(imported.status, 0) << imported.err;
  EXPECT_EQ(json::parse(imported.out)["id"], bridgeId);
  store({"import", sceneFile("Tower")});
  // The same id takes the place of its earlier save. It also becomes the newest, which is why the
  // bridge leads the list below although it was imported before the tower.
  ASSERT_EQ(store({"import", bridge}).status, 0) << "importing a save's file again replaces it";

  const json list = listed();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]["name"], "Old bridge") << "newest first";
  EXPECT_EQ(list[1]["name"], "Tower");
  EXPECT_EQ(list[0]["pieces"], 0);
  EXPECT_EQ(list[0]["bonds"], 0);

  const std::string out = (folder() / "exported.molvar.json").string();
  ASSERT_EQ(store({"export", bridgeId, out}).status, 0);
  // Both files are compared after validation, so differences in spacing do not count, just the
  // scene itself.
  EXPECT_EQ(runCli({"validate", out}).out, runCli({"validate", bridge}).out);

  // A pipe, a folder, a read-only file where the scene file would go: refused, and left as they were.
  const std::filesystem::path pipe = folder() / "pipe.molvar.json";
  // Opening a pipe for writing waits until someone reads from it. The program has to look at the
  // kind of file first, or this run would hang.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  expectRefusal(store({"export", bridgeId, pipe.string()}), "Not a file");
  EXPECT_TRUE(std::filesystem::is_fifo(pipe));
  expectRefusal(store({"export", bridgeId, folder().string()}), "Not a file");
  // This replaces the whole mode, so the file exported above can now be read by its owner and no
  // longer written.
  std::filesystem::permissions(out, std::filesystem::perms::owner_read);
  expectRefusal(store({"export", bridgeId, out}), "Read-only");

  ASSERT_EQ(store({"remove", bridgeId}).status, 0);
  EXPECT_EQ(listed().size(), 1u);
  // The save is gone, so removing it once more is an error and not a silent success.
  expectRefusal(store({"remove", bridgeId}));
  expectRefusal(store({"export", bridgeId, out}));
}

TEST_F(CliStore, ImportHoldsToTheValidatorAndTheTwelveSaves) {
  // Twelve scenes with ids of their own fill the store. Importing one scene twelve times would
  // replace it each time and leave a single save.
  for (int i = 0; i < 12; ++i)
    ASSERT_EQ(store({"import", sceneFile("Scene " + std::to_string(i))}).status, 0);
  expectRefusal(store({"import", sceneFile("Thirteenth")}), "Capacity");
  EXPECT_EQ(listed().size(), 12u);
  json scene = json::parse(runCli({"scenario", "intro"}).out);
  scene["speed"] = 0.3;
  expectRefusal(store({"import", writeFile("slow.json", scene.dump())}), "Scene");
  // The length of 3 keeps the NUL after the braces in the file. Without it the string would end at
  // "{}", which is proper JSON.
  expectRefusal(store({"import", writeFile("nul.json", std::string("{}\0", 3))}), "Not JSON");
  const std::string missing = (folder() / "missing.json").string();
  // The message quotes the path and gives the system's own reason.
  expectRefusal(store({"import", missing}), "File: '" + missing + "': No such file or directory");
  EXPECT_EQ(listed().size(), 12u) << "refused imports change nothing";
}

TEST_F(CliStore, ExportsTheDraftAndPrintsThePreferencesCleaned) {
  const std::string out = (folder() / "draft.molvar.json").string();
  // The store is still empty, so there is no draft to write out.
  expectRefusal(store({"draft", out}));
  const json intro = json::parse(runCli({"scenario", "intro"}).out);
  // The draft is a good scene, while two of the three preferences hold values that the program
  // does not allow.
  writeStoreFile({{"draft", intro}, {"preferences", {{"master", 5}, {"language", "en"}, {"fps", 45}}}});
  ASSERT_EQ(store({"draft", out}).status, 0);
  EXPECT_EQ(json::parse(runCli({"validate", out}).out)["id"], intro["id"]);

  const auto preferences = store({"preferences"});
  ASSERT_EQ(preferences.status, 0) << preferences.err;
  const json read = json::parse(preferences.out);
  // A master of 5 is brought down to 1, and an fps of 45, which is not offered, becomes 60. The
  // valid language is kept, so a bad field does not cost the others.
  EXPECT_EQ(read["master"], 1);
  EXPECT_EQ(read["language"], "en");
  EXPECT_EQ(read["fps"], 60);
}

TEST_F(CliStore, FindsTheProgramsOwnFolderWhenNoneIsNamed) {
  // The old value is copied into a string, because the pointer from getenv may no longer hold it
  // once setenv has changed the variable.
  const std::optional<std::string> old =
      std::getenv("XDG_DATA_HOME") ? std::optional<std::string>(std::getenv("XDG_DATA_HOME")) : std::nullopt;
  ::setenv("XDG_DATA_HOME", folder().c_str(), 1);
  const auto imported = runCli({"store", "import", sceneFile("Mine")});
  const auto list = runCli({"store", "list"});
  // The variable is put back before the first assertion. A failed ASSERT leaves the test at once,
  // and later tests would then run with this folder as their data home.
  if (old) {
    ::setenv("XDG_DATA_HOME", old->c_str(), 1);
  } else {
    ::unsetenv("XDG_DATA_HOME");
  }
  ASSERT_EQ(imported.status, 0) << imported.err;
  // The import made the Molvar folder itself, in contrast to a folder named on the command line,
  // which has to exist.
  EXPECT_TRUE(std::filesystem::exists(folder() / "Molvar" / "molvar-store.json"));
  EXPECT_EQ(json::parse(list.out)[0]["name"], "Mine");
}

TEST_F(CliStore, RefusesABadCommandWithOneLine) {
  // The last case is a well-formed command on a folder that is not there, so the folder is what
  // gets it refused.
  const std::vector<std::vector<std::string>> cases = {
      {"store"},
      {"store", store_},
      {"store", store_, "explode"},
      {"store", store_, "list", "extra"},
      {"store", store_, "export", "only-an-id"},
      {"store", (folder() / "no-such-folder").string(), "list"},
  };
  for (const auto& words : cases) {
    SCOPED_TRACE(words.back());
    expectRefusal(runCli(words));
  }
}

}  // namespace
}  // namespace molvar
