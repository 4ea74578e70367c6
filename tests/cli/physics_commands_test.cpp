/*
 * Runs the simulate command as a separate process and judges it by exit status, standard output
 * and standard error. Good input has to give one JSON object with the step count and the state of
 * the pieces, and bad input a single line of complaint. The scene files come from the shared
 * folder fixture.
 */
#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include "cli_runner.h"

namespace molvar {
namespace {

using testing::runCli;

class CliSimulate : public testing::CliFolderTest {
 protected:
  std::string introFile() const { return scenarioFile("intro"); }
};

TEST_F(CliSimulate, PrintsEveryPieceAfterTheWholeSteps) {
  const std::string file = introFile();
  const auto run = runCli({"simulate", file, "--seconds", "0.5"});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto json = nlohmann::ordered_json::parse(run.out);
  // Half a second at 60 steps a second makes 30 steps.
  EXPECT_EQ(json["steps"], 30);
  ASSERT_EQ(json["pieces"].size(), 35u);
  const auto& piece = json["pieces"][0];
  // The ordered JSON type keeps the keys as printed, so this comparison pins their order as well
  // as their names.
  std::vector<std::string> keys;
  for (const auto& [key, value] : piece.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"id", "position", "rotation", "linear", "angular", "sleeping"}));
  EXPECT_EQ(piece["position"].size(), 3u);
  EXPECT_EQ(piece["rotation"].size(), 4u);
  EXPECT_TRUE(piece["sleeping"].is_boolean());

  EXPECT_EQ(runCli({"simulate", file, "--seconds", "0.5"}).out, run.out);  // the same run, bit for bit
  // Zero seconds is accepted and runs no step, whereas -1 is refused below.
  EXPECT_EQ(nlohmann::json::parse(runCli({"simulate", file, "--seconds", "0"}).out)["steps"], 0);
}

TEST_F(CliSimulate, RefusesWhatIsNotASceneWithOneLineAndStatusTwo) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
  };
  const std::string notJson = writeFile("broken.molvar.json", "{\"version\": 1,");
  const std::string notScene = writeFile("list.molvar.json", "[1, 2, 3]");
  const std::string intro = introFile();
  const Case cases[] = {
      {"not JSON", {"simulate", notJson, "--seconds", "1"}},
      {"not a scene", {"simulate", notScene, "--seconds", "1"}},
      {"missing file", {"simulate", notJson + ".gone", "--seconds", "1"}},
      {"no seconds", {"simulate", intro}},
      {"seconds not a number", {"simulate", intro, "--seconds", "soon"}},
      {"negative seconds", {"simulate", intro, "--seconds", "-1"}},
      {"other option", {"simulate", intro, "--steps", "1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto run = runCli(c.arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.out.empty());
    // Must come before the newline check: on empty text find gives npos and size() - 1 wraps round
    // to the same value, so the check would pass.
    ASSERT_FALSE(run.err.empty());
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1);
  }
}

}  // namespace
}  // namespace molvar
