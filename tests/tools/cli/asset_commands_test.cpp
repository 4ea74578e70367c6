// The commands that draw or sound read the assets built into molvar-cli, or a folder given to them; an
// asset that is not there fails the command by name and leaves nothing written.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/cli_runner.h"

namespace molvar {
namespace {

using testing::runCli;

class CliAssets : public testing::CliFolderTest {
 protected:
  // Makes the folder on disk and returns its path. Calling it again does no harm, as
  // create_directories accepts a folder that already exists.
  std::string emptyFolder() const {
    const auto path = folder() / "empty";
    std::filesystem::create_directories(path);
    return path.string();
  }
};

TEST_F(CliAssets, AMissingAssetFailsTheCommandByNameAndWritesNothing) {
  // Each case pairs a command with the asset path its message must contain and the file it must
  // not leave behind.
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::string missing;  // a path the message names
    std::string output;   // what must not exist afterwards
    bool draws;
  };
  const std::string empty = emptyFolder();
  const std::string shot = (folder() / "shot.png").string();
  const std::string wav = (folder() / "out.wav").string();
  const std::string previews = (folder() / "previews").string();
  // All four commands get the same empty folder, which exists, so the folder itself is accepted
  // and the failure comes from the first asset looked up in it.
  const std::vector<Case> cases{
      {"render",
       {"render", "--scenario", "intro", "--size", "64", "36", "--out", shot, "--assets", empty},
       "/assets/environments/studio.hdr",
       shot,
       true},
      {"play",
       {"play", "--scenario", "intro", "--frames", "2", "--size", "64", "36", "--out", shot, "--assets",
        empty},
       "/assets/materials/",
       shot,
       true},
      {"previews", {"previews", previews, "--assets", empty}, "/assets/", previews + "/intro.webp", true},
      {"audio render", {"audio", "render", wav, empty, "1"}, "/assets/audio/", wav, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto run = runCli(c.arguments);
    // Without a GL context a drawing command cannot get as far as this test needs. GTEST_SKIP
    // returns from the test body, so it ends the whole loop and not just this case.
    if (c.draws && testing::lacksGlContext(run)) GTEST_SKIP() << run.err;
    // Status 1 is a command that was called properly and then failed; a bad call, as in the next
    // test, gives 2.
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("missing asset"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(c.missing), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(empty), std::string::npos) << "the message says where it looked: " << run.err;
    EXPECT_FALSE(std::filesystem::exists(c.output));
  }
}

// Here the folder is at fault, not an asset inside it. There is no skip for a missing GL context,
// so render has to refuse the folder before it needs one.
TEST_F(CliAssets, AnAssetsFolderThatIsNotThereIsAUsageErrorWithTheSystemsReason) {
  const std::string nowhere = (folder() / "nowhere").string();
  // This path exists but is no folder, which brings out the system's second reason, "Not a
  // directory".
  const std::string file = writeFile("plain.txt", "not a folder");
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::string reason;
  };
  const std::vector<Case> cases{
      {"render, no such folder",
       {"render", "--scenario", "intro", "--out", "x.png", "--assets", nowhere},
       "No such file or directory"},
      {"audio, a file for a folder",
       {"audio", "render", (folder() / "a.wav").string(), file},
       "Not a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto run = runCli(c.arguments);
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
  }
}

// With no folder, the sounds come from inside the program: all of them sound, none is missing.
TEST_F(CliAssets, AudioRenderUsesTheEmbeddedSoundsByDefault) {
  const std::string wav = (folder() / "out.wav").string();
  const auto run = runCli({"audio", "render", wav});
  // Stops the test on failure, because file_size below throws when the file was not written.
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_NE(run.out.find("events sounded"), std::string::npos) << run.out;
  // The headers of a plain PCM WAVE file take 12 + 24 + 8 = 44 bytes, so anything larger holds
  // samples as well.
  EXPECT_GT(std::filesystem::file_size(wav), 44u);
}

}  // namespace
}  // namespace molvar
