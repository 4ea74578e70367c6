// `molvar-cli soak`: its refusals, and a short run to a fixed number of operations that breaks no check.
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include "cli_runner.h"

namespace molvar {
namespace {

using nlohmann::json;
using testing::runCli;

TEST(CliSoak, RefusesWhatItCannotRunWithOneLine) {
  // In turn: no options, no seed, no seconds, an unknown scenario, a stray word, zero seconds, a
  // negative seed and an unknown option.
  const std::vector<std::vector<std::string>> cases = {
      {"soak"},
      {"soak", "--scenario", "intro", "--seconds", "5"},
      {"soak", "--scenario", "intro", "--seed", "1"},
      {"soak", "--scenario", "nowhere", "--seconds", "5", "--seed", "1"},
      {"soak", "--scenario", "intro", "scene.json", "--seconds", "5", "--seed", "1"},
      {"soak", "--scenario", "intro", "--seconds", "0", "--seed", "1"},
      {"soak", "--scenario", "intro", "--seconds", "5", "--seed", "-1"},
      {"soak", "--scenario", "intro", "--seconds", "5", "--seed", "1", "--loud"},
  };
  for (const auto& words : cases) {
    SCOPED_TRACE(::testing::PrintToString(words));
    const auto run = runCli(words);
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.out.empty());
    ASSERT_FALSE(run.err.empty());
    // The first newline being the last character means exactly one finished line.
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
  }
}

// The operation count is what should end this run: 15 operations are expected long before the 600
// seconds are up.
TEST(CliSoak, ARunToAFixedOperationCountsWhatItDid) {
  const auto run =
      runCli({"soak", "--scenario", "domino", "--seconds", "600", "--seed", "7", "--operations", "15"});
  // Status 2 also stands for a refusal, so the message has to confirm that a missing display is
  // the cause before the test is skipped.
  if (run.status == 2 && run.err.find("try xvfb-run") != std::string::npos) GTEST_SKIP() << "no GL context";
  ASSERT_EQ(run.status, 0) << run.err;
  const json counts = json::parse(run.out);
  EXPECT_EQ(counts["operations"], 15);
  EXPECT_EQ(counts["seed"], 7);
  // Expects at least one frame for each operation, with no exact number.
  EXPECT_GE(counts["frames"].get<int>(), 15);
  EXPECT_GT(counts["mostPieces"].get<int>(), 0);
}

}  // namespace
}  // namespace molvar
