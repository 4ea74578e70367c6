/*
 * Runs the random, shape and fracture commands through runCli and checks their status, output and
 * error text. Good calls must give status 0 and output that is either compared as exact text or
 * parsed as JSON. Bad calls must give status 2, nothing on standard output and one line that names
 * the fault. Each test stands alone and needs no files.
 */
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <sstream>

#include "support/cli_runner.h"

namespace molvar {
namespace {

using testing::runCli;

TEST(CliFracture, RandomPrintsTheSequenceToSeventeenDigits) {
  const auto run = runCli({"random", "abc", "3"});
  ASSERT_EQ(run.status, 0) << run.err;
  // Seventeen significant digits are enough to give back a double exactly, so this text pins the
  // sequence for the seed "abc" to the last bit.
  EXPECT_EQ(run.out, "0.045801980420947075\n0.99940332002006471\n0.55123759200796485\n");
  // A count of zero is a valid call that prints nothing, whereas −1 is refused below.
  EXPECT_EQ(runCli({"random", "abc", "0"}).out, "");
}

TEST(CliFracture, ShapePrintsItsOutlineAndMeshCounts) {
  const auto run = runCli({"shape", "ramp", "1.8", "0.65", "1.2"});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto json = nlohmann::json::parse(run.out);
  ASSERT_EQ(json["outline"].size(), 6u);
  // Half of the width 1.8 to the left: the outline is centred on x.
  EXPECT_DOUBLE_EQ(json["outline"][0][0].get<double>(), -0.9);
  // A wedge: 8 hull triangles of three corners each, all outer.
  EXPECT_EQ(json["mesh"]["vertices"], 24);
  // As many indices as vertices: the triangles share no corners.
  EXPECT_EQ(json["mesh"]["indices"], 24);
  EXPECT_EQ(json["mesh"]["groups"][0]["count"], 24);
  EXPECT_EQ(json["mesh"]["groups"][1]["count"], 0);
}

TEST(CliFracture, FracturePrintsEachShard) {
  const auto run = runCli({"fracture", "piece-1", "glass", "1.2", "0.9", "0.05", "glass"});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto json = nlohmann::json::parse(run.out);
  const auto& shards = json["shards"];
  ASSERT_GE(shards.size(), 2u);
  ASSERT_LE(shards.size(), 9u);
  for (const auto& shard : shards) {
    EXPECT_EQ(shard["center"].size(), 3u);
    EXPECT_EQ(shard["size"].size(), 3u);
    EXPECT_EQ(shard["vertices"].size() % 3, 0u);
    // The second group is empty for the whole shape above, so triangles in it are faces that
    // breaking has added.
    EXPECT_GT(shard["mesh"]["groups"][1]["count"].get<int>(), 0);
  }
  // The same seed and arguments must give the same shards, byte for byte.
  EXPECT_EQ(runCli({"fracture", "piece-1", "glass", "1.2", "0.9", "0.05", "glass"}).out, run.out);
}

TEST(CliFracture, BadArgumentsGiveOneLineAndStatusTwo) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    const char* named;
  };
  const Case cases[] = {
      {"unknown shape", {"shape", "pyramid", "1", "1", "1"}, "pyramid"},
      {"malformed size", {"shape", "cube", "1", "1x", "1"}, "1x"},
      {"zero size", {"fracture", "a", "cube", "1", "0", "1", "stone"}, "size y"},
      {"negative size", {"shape", "cube", "-2", "1", "1"}, "size x"},
      {"infinite size", {"shape", "cube", "1", "1", "inf"}, "inf"},
      {"unknown material", {"fracture", "a", "cube", "1", "1", "1", "lava"}, "lava"},
      {"count not a number", {"random", "abc", "many"}, "many"},
      {"negative count", {"random", "abc", "-1"}, "-1"},
      {"missing arguments", {"fracture", "a", "cube"}, "usage"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto run = runCli(c.arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.out.empty());
    EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
    // The first line break is also the last character, so the message is exactly one line.
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1);
  }
}

}  // namespace
}  // namespace molvar
