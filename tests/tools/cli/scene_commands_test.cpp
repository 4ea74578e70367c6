/*
 * Runs the command-line program for its scenario, structure and help commands and checks what
 * comes back. Good calls must print a scene as JSON on standard output, which is parsed and
 * compared with known counts and positions. Bad calls must end with status 2, an empty standard
 * output and a single line of error that names the wrong word. Each test starts its own run and
 * shares nothing with the others.
 */
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include "support/cli_runner.h"

namespace molvar {
namespace {

using testing::runCli;

TEST(CliScene, ScenarioPrintsASceneFile) {
  const auto run = runCli({"scenario", "intro", "Giriş"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(run.err.empty());
  // The ordered reader keeps the keys as printed. The plain one sorts them, and the check for the
  // first key would then say nothing about the output.
  const auto json = nlohmann::ordered_json::parse(run.out);
  EXPECT_EQ(json["name"], "Giriş");
  EXPECT_EQ(json["pieces"].size(), 35u);
  EXPECT_EQ(json.begin().key(), "version");
  // Searching backwards from position 0 can match just at the start, so this also fixes the
  // two-space indent.
  EXPECT_EQ(run.out.rfind("{\n  \"version\": 1,", 0), 0u);
}

TEST(CliScene, StructureWithOffset) {
  const auto run = runCli({"structure", "pavilion", "5.8", "0", "0"});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto json = nlohmann::json::parse(run.out);
  ASSERT_EQ(json["pieces"].size(), 11u);
  // The offset is added to the piece's own place: -1.5 + 5.8 = 4.3.
  EXPECT_DOUBLE_EQ(json["pieces"][0]["position"][0].get<double>(), 4.3);
  EXPECT_TRUE(json["bonds"].empty());
}

TEST(CliScene, BadArgumentsGiveOneLineAndStatusTwo) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    const char* named;  // what the message must mention
  };
  // The words "2x" and "nan" are there because common number readers accept them, one up to the x
  // and the other whole.
  const Case cases[] = {
      {"unknown command", {"explode"}, "explode"},
      {"unknown scenario", {"scenario", "castle"}, "castle"},
      {"unknown structure", {"structure", "castle"}, "castle"},
      {"malformed offset", {"structure", "tower", "1", "2x", "3"}, "2x"},
      {"non-finite offset", {"structure", "tower", "1", "nan", "3"}, "nan"},
      {"partial offset", {"structure", "tower", "1", "2"}, "offset"},
      {"too many arguments", {"scenario", "intro", "a", "b"}, "usage"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto run = runCli(c.arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.out.empty()) << run.out;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
  }
}

TEST(CliScene, HelpListsTheCommands) {
  const auto run = runCli({"--help"});
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("scenario KEY [NAME]"), std::string::npos);
  EXPECT_NE(run.out.find("structure KEY [X Y Z]"), std::string::npos);
}

}  // namespace
}  // namespace molvar
