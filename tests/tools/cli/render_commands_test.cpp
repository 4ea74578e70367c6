// molvar-cli render playing a scene before it draws: the action script and the picture sequence.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include "support/cli_runner.h"

namespace molvar {
namespace {

using testing::runCli;

// Runs the render command on a file of the intro scene. The pictures go into the test's own
// folder, and the id of one block is kept for the strike.
class CliRender : public testing::CliFolderTest {
 protected:
  void SetUp() override {
    CliFolderTest::SetUp();
    std::string text;
    file_ = scenarioFile("intro", &text);
    topBlock_ = nlohmann::json::parse(text)["pieces"][29]["id"];
  }

  std::vector<std::string> render(std::vector<std::string> extra) const {
    // Without the assets folder at hand the textures stay empty, which the pictures need not show.
    std::vector<std::string> arguments{"render", file_, "--out", (folder() / "shot.png").string()};
    // The extra options follow a complete command, so a test names just what it changes. The --out
    // path also serves as the pattern for the numbered names of a sequence.
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return arguments;
  }

  std::string file_;
  std::string topBlock_;
};

// Unlike the play tests, this one has no skip for a missing GL: the refusals are due before
// drawing, so status 2 is expected on such a machine too.
TEST_F(CliRender, RefusesABadScriptOrSequenceBeforeDrawing) {
  struct Case {
    const char* name;
    std::vector<std::string> extra;
    std::string message;
  };
  // The action case checks the end of the allowed time: two pictures 0.25 s apart, the first at
  // 0.5 s, end at 0.5 + 0.25 = 0.75 s, so an action at 0.8 s is too late.
  const std::vector<Case> cases{
      {"frames without a spacing", {"--frames", "3"}, "--frames needs --every"},
      {"a spacing of zero", {"--frames", "3", "--every", "0"}, "every must be above 0"},
      {"negative seconds", {"--seconds", "-1"}, "seconds must be from 0 to 600"},
      {"an unknown verb", {"--seconds", "1", "--act", "0.5 explode x"}, "unknown verb 'explode'"},
      {"an action after the last picture",
       {"--seconds", "0.5", "--frames", "2", "--every", "0.25", "--act", "0.8 wind 1 0 0"},
       "is not within the 0 to 0.75 s"},
      {"an unknown camera mode", {"--camera", "drone"}, "unknown camera mode 'drone'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto run = runCli(render(c.extra));
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
}

// The strike at 0.05 s comes before the first picture at 0.1 s, so the whole sequence shows the
// scene after it.
TEST_F(CliRender, WritesANumberedPictureSequenceAfterAStrike) {
  const auto run = runCli(render({"--size", "64", "36", "--seconds", "0.1", "--frames", "3", "--every", "0.1",
                                  "--act", "0.05 hit " + topBlock_ + " 1 1 0 0"}));
  MOLVAR_SKIP_WITHOUT_GL(run);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("3 pictures"), std::string::npos) << run.out;
  // The struck top block is in shards now: more pieces than the scenario's 35.
  const std::size_t count = run.out.find(" pieces");
  ASSERT_NE(count, std::string::npos) << run.out;
  // The number is the word in front of " pieces": the search goes back to the space before it, and
  // stoi reads from there. For "41 pieces" that gives 41.
  EXPECT_GT(std::stoi(run.out.substr(run.out.rfind(' ', count - 1) + 1)), 35) << run.out;
  for (const char* name : {"shot-000.png", "shot-001.png", "shot-002.png"}) {
    SCOPED_TRACE(name);
    std::ifstream file(folder() / name, std::ios::binary);
    ASSERT_TRUE(file);
    char magic[4] = {};
    file.read(magic, 4);
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
  }
  // A sequence puts its numbers before the extension and leaves the plain name unused.
  EXPECT_FALSE(std::filesystem::exists(folder() / "shot.png"));
}

}  // namespace
}  // namespace molvar
