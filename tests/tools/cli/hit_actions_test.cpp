#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include "support/cli_runner.h"

namespace molvar {
namespace {

using json = nlohmann::ordered_json;  // keeps the order in which the keys were written
using testing::runCli;

// The intro scenario's scene file in the test's own folder.
class CliSimulateHit : public testing::CliFolderTest {
 protected:
  void SetUp() override {
    CliFolderTest::SetUp();
    std::string text;
    file_ = scenarioFile("intro", &text);
    intro_ = json::parse(text);
  }

  json simulate(const std::string& seconds, const std::vector<std::string>& actions) {
    const auto run = runCli(testing::simulateArguments(file_, seconds, actions));
    EXPECT_EQ(run.status, 0) << run.err;
    return run.status == 0 ? json::parse(run.out) : json();
  }

  // The id of the intro's piece at an index: the tower's 30 blocks, then the loose pieces, the metal
  // sphere last.
  std::string pieceId(std::size_t index) const { return intro_["pieces"][index]["id"]; }
  std::size_t pieceCount() const { return intro_["pieces"].size(); }

  std::string file_;
  json intro_;
};

TEST_F(CliSimulateHit, AFullStrikeSplitsTheTowersTopBlockAndListsTheBreak) {
  const std::string top = pieceId(29);
  const json out = simulate("0.5", {"0.1 hit " + top + " 1 0 -1 0 0.4 4.8 0"});
  ASSERT_TRUE(out.contains("events"));
  ASSERT_FALSE(out["events"].empty());
  const json& first = out["events"][0];
  std::vector<std::string> keys;
  for (const auto& [key, value] : first.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"step", "position", "power", "material", "broken", "movement"}));
  EXPECT_EQ(first["step"], 6);
  EXPECT_EQ(first["position"], json::parse("[0.4, 4.8, 0]"));
  EXPECT_EQ(first["power"], 18);
  EXPECT_EQ(first["material"], "concrete");
  EXPECT_EQ(first["broken"], true);
  EXPECT_TRUE(first["movement"].is_null());

  for (const json& piece : out["pieces"]) EXPECT_NE(piece["id"], top);
  EXPECT_GE(out["pieces"].size(), pieceCount() - 1 + 7);  // its shards may break a block or two below
  EXPECT_EQ(simulate("0.5", {"0.1 hit " + top + " 1 0 -1 0 0.4 4.8 0"})["events"].size(),
            out["events"].size());
}

TEST_F(CliSimulateHit, TwoRunsWithABreakPrintTheSameBytes) {
  const std::string top = pieceId(29);
  const auto arguments = testing::simulateArguments(file_, "1", {"0.1 hit " + top + " 1 0 -1 0 0.4 4.8 0"});
  const auto first = runCli(arguments);
  const auto second = runCli(arguments);
  ASSERT_EQ(first.status, 0) << first.err;
  ASSERT_EQ(second.status, 0) << second.err;
  EXPECT_EQ(first.out, second.out);

  // The shards are named by their origin, so a later action can name one; the ids pass the validator.
  const json out = json::parse(first.out);
  std::set<std::string> before;
  for (const json& piece : intro_.at("pieces")) before.insert(piece.at("id").get<std::string>());
  std::vector<std::string> shards;
  for (const json& piece : out.at("pieces")) {
    const std::string id = piece.at("id").get<std::string>();
    if (!before.contains(id)) shards.push_back(id);
  }
  ASSERT_GE(shards.size(), 2u);
  const std::string later = "0.5 hit " + shards[0] + " 0.2 0 -1 0";
  EXPECT_EQ(runCli(testing::simulateArguments(file_, "1", {"0.1 hit " + top + " 1 0 -1 0 0.4 4.8 0", later}))
                .status,
            0);
}

TEST_F(CliSimulateHit, AStrikeThatDoesNotSplitPushesAtThePiecesCentre) {
  const std::string sphere = pieceId(pieceCount() - 1);
  const json out = simulate("0", {"0 hit " + sphere + " 0.5 1 0 0"});
  ASSERT_EQ(out["events"].size(), 1u);
  const json& event = out["events"][0];
  EXPECT_EQ(event["step"], 0);
  EXPECT_EQ(event["power"], 9);
  EXPECT_EQ(event["material"], "metal");
  EXPECT_EQ(event["broken"], false);
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_NEAR(event["position"][axis].get<double>(),
                intro_["pieces"][pieceCount() - 1]["position"][axis].get<double>(), 1e-6);
  }
  const json& pushed = out["pieces"][pieceCount() - 1];
  EXPECT_NEAR(pushed["linear"][0].get<double>(), 1.8 + 0.38 * 9, 1e-4);
}

TEST_F(CliSimulateHit, TheRollingSphereScrapesFourTimesASecond) {
  const std::string sphere = pieceId(pieceCount() - 1);
  // Pushed away from the tower along −z at 0.8 m/s, 0.4 of its radius above its centre (at −3.06, 0.51,
  // −0.8), which spins it just enough to roll rather than slide.
  const json out = simulate("1", {"0 impulse " + sphere + " 0 0 -0.8 -3.06 0.714 -0.8"});
  std::vector<int> scrapeSteps;
  for (const json& event : out["events"]) {
    if (event["movement"].is_null()) continue;  // the tower's courses settle against each other
    EXPECT_EQ(event["movement"], "scrape");
    EXPECT_EQ(event["material"], "metal");
    EXPECT_EQ(event["power"], 1.4);
    scrapeSteps.push_back(event["step"]);
  }
  EXPECT_EQ(scrapeSteps, (std::vector<int>{15, 30, 45, 60}));
}

TEST_F(CliSimulateHit, RefusesABadStrike) {
  struct Case {
    const char* name;
    std::string action;
  };
  const Case cases[] = {
      {"too few operands", "0 hit " + pieceId(0) + " 1 0 0"},
      {"a point of two numbers", "0 hit " + pieceId(0) + " 1 0 0 1 2 3"},
      {"an intensity that is no number", "0 hit " + pieceId(0) + " hard 0 0 1"},
      {"a piece that is not there", "0 hit nobody 1 0 0 1"},
      {"an intensity above 1", "0 hit " + pieceId(0) + " 1.5 0 0 1"},
      {"a negative intensity", "0 hit " + pieceId(0) + " -0.1 0 0 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto run = runCli({"simulate", file_, "--seconds", "0.1", "--act", c.action});
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.out.empty());
    EXPECT_FALSE(run.err.empty());
  }
}

}  // namespace
}  // namespace molvar
