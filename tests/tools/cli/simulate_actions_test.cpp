/*
 * Drives the simulate command with timed actions and checks the state it prints at the end. Each
 * test takes a scene file, adds actions written as "SECONDS verb operands", runs for a given time
 * and looks up pieces by id in the output. Runs do not continue one another: each starts from the
 * scene file, so effects are found by comparing separate runs of the same scene. Bad actions must
 * be refused before any output, while huge but readable numbers must still give a complete run.
 */
#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include "support/cli_runner.h"

namespace molvar {
namespace {

using nlohmann::json;
using testing::runCli;

// Scenarios' scene files in the test's own folder.
class CliSimulateActions : public testing::CliFolderTest {
 protected:
  // This hides the inherited method of the same name and calls it by its full name, since a plain
  // call would come back here. With no document given, the text is not parsed.
  std::string scenarioFile(const std::string& scenario, json* document = nullptr) const {
    std::string text;
    const std::string file = CliFolderTest::scenarioFile(scenario, &text);
    if (document) *document = json::parse(text);
    return file;
  }

  // Runs to the given time and parses the result. A failed run is reported with its error text and
  // gives a null document, so the parser is not asked to read an empty output.
  static json simulate(const std::string& file, const std::string& seconds,
                       const std::vector<std::string>& actions) {
    const auto run = runCli(testing::simulateArguments(file, seconds, actions));
    EXPECT_EQ(run.status, 0) << run.err;
    return run.status == 0 ? json::parse(run.out) : json();
  }
};

// The pointer leads into output itself, so output has to outlive it; the callers keep their
// documents in named variables for that reason. An id that is not there gives null.
const json* pieceIn(const json& output, const std::string& id) {
  for (const json& piece : output["pieces"]) {
    if (piece["id"] == id) return &piece;
  }
  return nullptr;
}

TEST_F(CliSimulateActions, RefusesABadActionWithOneLineAndStatusTwo) {
  struct Case {
    const char* name;
    std::string action;
  };
  json document;
  const std::string file = scenarioFile("intro", &document);
  const std::string id = document["pieces"][0]["id"];
  // Each action has one fault and is otherwise well formed. The unknown verb, for example, gets a
  // real id, so that the id cannot be the cause. An impulse takes three or six numbers, which
  // makes four of them an error.
  const Case cases[] = {
      {"no verb", "1"},
      {"time not a number", "soon wind 1 0 0"},
      {"negative time", "-1 wind 1 0 0"},
      {"time after the end", "3 wind 1 0 0"},
      {"unknown verb", "1 explode " + id},
      {"too few operands", "1 impulse " + id + " 1 0"},
      {"operands between the two forms", "1 impulse " + id + " 1 0 0 2"},
      {"operand not a number", "1 grab " + id + " 0 x 0"},
      {"release with operands", "1 release now"},
      {"missing piece", "0.5 impulse no-such-piece 0 3 0"},
      {"missing piece to unbond", "0 unbond no-such-piece"},
      {"missing piece to grab", "1 grab no-such-piece 0 1 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto run = runCli({"simulate", file, "--seconds", "1", "--act", c.action});
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.out.empty());
    // This has to stop the test when the text is empty, as size() - 1 below would wrap round to a
    // huge number.
    ASSERT_FALSE(run.err.empty());
    // If the first line break is also the last character, the text is exactly one line.
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
  }
  // Here --act is the last word, with no action behind it to read.
  const auto dangling = runCli({"simulate", file, "--seconds", "1", "--act"});
  EXPECT_EQ(dangling.status, 2);
  EXPECT_TRUE(dangling.out.empty());
}

// Every number of the output is finite and within what a scene document holds.
void expectRecordable(const json& output) {
  // JSON cannot express infinity or NaN as a number, so a value that went bad shows up as
  // something that is not a number and fails here, as does one beyond the limit.
  const auto within = [](const json& triple, double limit) {
    for (const json& x : triple) {
      if (!x.is_number() || std::abs(x.get<double>()) > limit) return false;
    }
    return true;
  };
  for (const json& piece : output["pieces"]) {
    EXPECT_TRUE(within(piece["position"], 220)) << piece;
    EXPECT_TRUE(within(piece["linear"], 300)) << piece;
    EXPECT_TRUE(within(piece["angular"], 400)) << piece;
  }
  for (const json& event : output["events"]) {
    EXPECT_TRUE(within(event["position"], 250) && event["power"].is_number()) << event;
  }
}

// Both a piece from the front of the list and the loose last one are pushed, because a held or
// stacked piece and a free one may react in different ways.
TEST_F(CliSimulateActions, HostileNumbersNeverBreakTheRun) {
  json document;
  const std::string file = scenarioFile("intro", &document);
  const std::string id = document["pieces"][0]["id"];
  const std::string loose = document["pieces"].back()["id"];
  // The sizes reach different limits: 1e30 fits a float but its square does not, and 1e308 fits a
  // double but not a float.
  const std::vector<std::string> cases = {
      "0.5 impulse " + id + " 1e30 1e30 1e30",
      "0.5 impulse " + id + " 1e13 1e13 1e13",
      "0.5 impulse " + loose + " 1e308 -1e308 1e308",
      "0.5 impulse " + loose + " 1 0 0 1e30 1e30 1e30",
      "0.5 wind 1e30 0 1e30",
      "0.5 wind 1e308 1e308 -1e308",
      "0.5 grab " + loose + " 1e30 1e30 1e30",
      "0.5 hit " + id + " 1 1e308 0 0 1e300 1e300 1e300",
  };
  for (const std::string& action : cases) {
    SCOPED_TRACE(action);
    // The move is added to each case, so in the grab case the held piece is also pulled towards a
    // point far beyond reach.
    const auto run = runCli(testing::simulateArguments(file, "1.5", {action, "0.6 move 1e308 1e308 1e308"}));
    ASSERT_EQ(run.status, 0) << run.err;
    const json output = json::parse(run.out);
    EXPECT_TRUE(output["fault"].is_null());
    // At 60 steps a second, 1.5 s makes 90 steps, so the run went on to its end and did not stop
    // at the action.
    EXPECT_EQ(output["steps"], 90);
    expectRecordable(output);
  }
}

TEST_F(CliSimulateActions, AnImpulseActsAtItsTimeAndNotBefore) {
  json document;
  const std::string file = scenarioFile("intro", &document);
  const std::string id = document["pieces"].back()["id"];  // a loose piece on the ground
  const std::string kick = "0.5 impulse " + id + " 0 4 0";
  const json before = simulate(file, "0.5", {});
  // At exactly 0.5 s the kick changes the speed, but no step is left to move the piece. The
  // position must therefore equal that of the run without a kick, while the speed already reads
  // about 4.
  const json at = simulate(file, "0.5", {kick});  // acts after the last step
  const json after = simulate(file, "0.6", {kick});
  ASSERT_NE(pieceIn(at, id), nullptr);
  EXPECT_EQ((*pieceIn(at, id))["position"], (*pieceIn(before, id))["position"]);
  EXPECT_NEAR((*pieceIn(at, id))["linear"][1].get<double>(), 4, 0.05);
  // At a speed of 4 the piece could rise by up to 0.4 in the extra 0.1 s, so 0.1 leaves room for
  // gravity.
  EXPECT_GT((*pieceIn(after, id))["position"][1].get<double>(),
            (*pieceIn(before, id))["position"][1].get<double>() + 0.1);
}

TEST_F(CliSimulateActions, PrintsTheLiveBondsAndUnbondsAPiece) {
  json document;
  const std::string file = scenarioFile("intro", &document);
  ASSERT_EQ(document["bonds"].size(), 3u);
  const json standing = simulate(file, "1", {});
  // After a second of standing still the bonds come out as they went in, which makes the document
  // a fair reference for the next run.
  EXPECT_EQ(standing["bonds"], document["bonds"]);
  const std::string lowest = document["bonds"][0]["a"];
  const json unbonded = simulate(file, "1", {"0.5 unbond " + lowest});
  ASSERT_EQ(unbonded["bonds"].size(), 2u);
  // The piece belongs to the first bond alone, so the other two stay, in their old order.
  EXPECT_EQ(unbonded["bonds"][0], document["bonds"][1]);
  EXPECT_EQ(unbonded["bonds"][1], document["bonds"][2]);
}

// The heavy ball of the intro scene is taken, lifted and let go again; wind then pushes it along.
TEST_F(CliSimulateActions, GrabMoveReleaseAndWindDriveAPiece) {
  json document;
  const std::string file = scenarioFile("intro", &document);
  std::string ball;
  json start;
  // The ball is found by its shape, so the test does not depend on its place in the list. Its
  // start is kept to measure the later runs against.
  for (const json& piece : document["pieces"]) {
    if (piece["shape"] == "sphere") {
      ball = piece["id"];
      start = piece["position"];
    }
  }
  ASSERT_FALSE(ball.empty());
  const double x = start[0];
  const double y = start[1];
  const double z = start[2];
  const auto at = [](double px, double py, double pz) {
    return std::to_string(px) + " " + std::to_string(py) + " " + std::to_string(pz);
  };
  // The ball is taken at its centre and then pulled to a point 3 higher. The run of 2 s gives it
  // time to arrive and settle there.
  const std::vector<std::string> lift{"0 grab " + ball + " " + at(x, y, z), "0.1 move " + at(x, y + 3, z)};
  const json held = simulate(file, "2", lift);
  EXPECT_NEAR((*pieceIn(held, ball))["position"][1].get<double>(), y + 3, 0.2);

  std::vector<std::string> dropped = lift;
  // The release comes at 2 s, when the ball is up, and the run then goes on to 4 s so that it can
  // fall back to its old height.
  dropped.push_back("2 release");
  const json fallen = simulate(file, "4", dropped);
  EXPECT_LT((*pieceIn(fallen, ball))["position"][1].get<double>(), y + 0.1);

  // This run starts from the file again with no grab, so the ball is free and the wind alone has
  // to move it.
  const json blown = simulate(file, "2", {"0 wind 0 0 -3.8"});
  EXPECT_LT((*pieceIn(blown, ball))["position"][2].get<double>(), z - 1);
}

}  // namespace
}  // namespace molvar
