// `molvar-cli soak`: its refusals, a short run to a fixed number of operations that breaks no check, and the
// headless viewport's run, which the build without Qt has alone.
#include <signal.h>

#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include "support/cli_runner.h"

namespace molvar {
namespace {

using nlohmann::json;
using testing::runCli;

TEST(CliSoak, RefusesWhatItCannotRunWithOneLine) {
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
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
  }
}

TEST(CliSoak, ARunToAFixedOperationCountsWhatItDid) {
  const auto run =
      runCli({"soak", "--scenario", "domino", "--seconds", "600", "--seed", "7", "--operations", "15"});
  MOLVAR_SKIP_WITHOUT_GL(run);
  ASSERT_EQ(run.status, 0) << run.err;
  const json counts = json::parse(run.out);
  EXPECT_EQ(counts["operations"], 15);
  EXPECT_EQ(counts["seed"], 7);
  EXPECT_GE(counts["frames"].get<int>(), 15);
  EXPECT_GT(counts["mostPieces"].get<int>(), 0);
}

// The headless viewport picks on the pieces' real meshes, so pointer input lands on pieces as on the drawn
// stage; and a seed repeats its run, which is what the seed in a broken check's message is for.
TEST(CliSoak, AHeadlessRunHitsPiecesAndRepeatsForItsSeed) {
  const std::vector<std::string> words{"soak",   "--scenario", "intro",        "--seconds", "600",
                                       "--seed", "11",         "--operations", "120",       "--headless"};
  const auto first = runCli(words);
  ASSERT_EQ(first.status, 0) << first.err;
  const json counts = json::parse(first.out);
  EXPECT_EQ(counts["viewport"], "headless");
  EXPECT_EQ(counts["operations"], 120);
  EXPECT_GT(counts["pickHits"].get<int>(), 0);
  EXPECT_LT(counts["refused"].get<int>(), 120);

  const json again = json::parse(runCli(words).out);
  for (const char* key : {"operations", "refused", "frames", "alerts", "mostPieces", "mostBonds", "pickHits"})
    EXPECT_EQ(again[key], counts[key]) << key;
}

// A run that dies part-way, of an abort or of a signal that ends it, still leaves the counts up to its last
// operation on standard output, and dies of the same cause.
TEST(CliSoak, ARunEndedByAnAbortOrAKillLeavesItsCounts) {
  struct Case {
    const char* name;
    int signal;
  };
  const Case cases[] = {
      {"an abort", SIGABRT}, {"a kill", SIGTERM}, {"an interrupt", SIGINT}, {"a hang-up", SIGHUP}};
  constexpr int kOperations = 9;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ::setenv("MOLVAR_SOAK_RAISE", (std::to_string(c.signal) + " " + std::to_string(kOperations)).c_str(), 1);
    const auto run = runCli({"soak", "--scenario", "intro", "--seconds", "600", "--seed", "5", "--operations",
                             "40", "--headless"});
    ::unsetenv("MOLVAR_SOAK_RAISE");
    EXPECT_EQ(run.signal, c.signal) << run.err;
    ASSERT_FALSE(run.out.empty()) << run.err;
    const json counts = json::parse(run.out);
    EXPECT_EQ(counts["operations"], kOperations);
    EXPECT_EQ(counts["seed"], 5);
    EXPECT_EQ(counts["viewport"], "headless");
    EXPECT_GE(counts["frames"].get<int>(), kOperations);
  }
}

}  // namespace
}  // namespace molvar
