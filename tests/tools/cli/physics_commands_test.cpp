/*
 * Runs the simulate command on scene files written to the test's own folder and reads back what it
 * prints. Without a trace the output is one JSON document with the step count and every piece;
 * with a trace it is one JSON document per line, ending with that same kind of summary. The tests
 * tie the two forms together, check that a run repeats exactly, and check that bad input gives
 * status 2 and a single line of error.
 */
#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include "support/cli_runner.h"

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
  // At 60 steps a second, half a second is 30 steps.
  EXPECT_EQ(json["steps"], 30);
  ASSERT_EQ(json["pieces"].size(), 35u);
  const auto& piece = json["pieces"][0];
  // The order of the keys is part of what is checked. It survives only because the output is
  // parsed as ordered_json; plain nlohmann::json would sort them by name.
  std::vector<std::string> keys;
  for (const auto& [key, value] : piece.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"id", "position", "rotation", "linear", "angular", "sleeping"}));
  EXPECT_EQ(piece["position"].size(), 3u);
  EXPECT_EQ(piece["rotation"].size(), 4u);
  EXPECT_TRUE(piece["sleeping"].is_boolean());

  EXPECT_EQ(runCli({"simulate", file, "--seconds", "0.5"}).out, run.out);  // the same run, bit for bit
  // Zero seconds is a valid run that takes no step, while a negative time is refused below.
  EXPECT_EQ(nlohmann::json::parse(runCli({"simulate", file, "--seconds", "0"}).out)["steps"], 0);
}

// --trace turns the output into JSON lines: the piece before the first step and after each, then the
// summary, whose pose of that piece is the trace's last.
TEST_F(CliSimulate, TracesOnePieceStepByStep) {
  std::string text;
  const std::string file = scenarioFile("intro", &text);
  // The id is read from the scene file, so the test does not depend on how the scenario names its
  // pieces.
  const std::string id = nlohmann::json::parse(text)["pieces"][0]["id"];
  const auto run = runCli({"simulate", file, "--seconds", "0.5", "--trace", id});
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<nlohmann::ordered_json> lines;
  std::size_t start = 0;
  // Only text that ends in a line break becomes a line, so a summary printed without one would be
  // missed and the count below would fail.
  for (std::size_t end = run.out.find('\n'); end != std::string::npos; end = run.out.find('\n', start)) {
    lines.push_back(nlohmann::ordered_json::parse(run.out.substr(start, end - start)));
    start = end + 1;
  }
  // One line before the first step, 30 after the steps, and the summary.
  ASSERT_EQ(lines.size(), 31u + 1u);
  for (std::size_t step = 0; step <= 30; ++step) {
    SCOPED_TRACE(step);
    const auto& line = lines[step];
    std::vector<std::string> keys;
    for (const auto& [key, value] : line.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"step", "time", "id", "position", "rotation", "linear",
                                              "angular", "sleeping"}));
    EXPECT_EQ(line["step"], step);
    EXPECT_NEAR(line["time"].get<double>(), step / 60.0, 1e-9);
    EXPECT_EQ(line["id"], id);
  }
  const auto& summary = lines.back();
  EXPECT_EQ(summary["steps"], 30);
  // The traced piece is the scene's first, so it is also first in the summary. Its values must
  // equal the last trace line exactly, with no tolerance.
  EXPECT_EQ(summary["pieces"][0]["position"], lines[30]["position"]);
  EXPECT_EQ(summary["pieces"][0]["linear"], lines[30]["linear"]);
}

TEST_F(CliSimulate, RefusesWhatIsNotASceneWithOneLineAndStatusTwo) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
  };
  // The object is never closed, so parsing itself fails. The list below is valid JSON but no
  // scene, which tests the next stage.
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
      {"trace of no piece", {"simulate", intro, "--seconds", "1", "--trace", "nobody"}},
      {"trace twice", {"simulate", intro, "--seconds", "1", "--trace", "a", "--trace", "b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto run = runCli(c.arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.out.empty());
    // Needed before the line check: for an empty string both find and size() − 1 give the largest
    // size_t, and the comparison would pass with no message at all.
    ASSERT_FALSE(run.err.empty());
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1);
  }
}

}  // namespace
}  // namespace molvar
