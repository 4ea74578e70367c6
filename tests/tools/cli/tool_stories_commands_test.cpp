// The pointer and build tools as a user meets them, scripted through `molvar-cli play`: clicks and drags
// on pieces by their on-screen points, placement and editing by name, the alerts they raise.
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

// Plays scripted sessions of `play` and judges each by two documents: the JSON the run prints
// (status and alerts) and the live scene it leaves, read back through `validate`. A story builds
// its words with `script` and `plus`, hands them to `played`, then looks pieces up by id in the
// result. Each run starts again from its scene file, so a story with a before and an after replays
// the same opening words with a different ending. Without a GL context `played` returns null JSON,
// so a test has to check `skipped_` before it reads a field.
class ToolStories : public testing::CliFolderTest {
 protected:
  void SetUp() override {
    CliFolderTest::SetUp();
    intro_ = scenarioFile("intro", &introText_);
    const json intro = json::parse(introText_);
    // Keeps the document's order, so `introIds_[n]` and `pieces[n]` of the parsed intro text are
    // the same piece; stories that compare a piece with its start rely on that.
    for (const json& piece : intro["pieces"]) introIds_.push_back(piece["id"]);
  }

  // The run's printed JSON, with the live scene at its end in `live`; a skip without a GL context.
  json played(const std::string& file, const std::vector<std::string>& extra, json* live = nullptr) {
    // One path for all runs of a test: a second run writes over the first one's scene, which is
    // why the scene is parsed into the caller's `live` before returning.
    const std::string livePath = (folder() / "live.molvar.json").string();
    // Bare points in the scripts are written for this 96 by 54 view: 48 27 is its centre and 48 0
    // the middle of its top edge, where the intro scene shows sky.
    std::vector<std::string> arguments{"play",      file,      "--size", "96",    "54",
                                       "--quality", "economy", "--live", livePath};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    const json printed = ranDrawn(arguments);
    // Leaves before the live scene is read, with `live` untouched.
    if (skipped_) return {};
    if (live) {
      // The parse is told not to throw, so output that is not JSON becomes a discarded value and
      // the status expectation, with its error text, is what reports a failed read.
      const auto read = runCli({"validate", livePath});
      EXPECT_EQ(read.status, 0) << read.err;
      *live = json::parse(read.out, nullptr, false);
    }
    return printed;
  }

  // `--do` words for each "F OPERATION" text.
  static std::vector<std::string> script(std::initializer_list<std::string> operations) {
    std::vector<std::string> words;
    for (const std::string& operation : operations) {
      // Each operation stays one argument, spaces included: "3 click 48 0" gives the two words
      // `--do` and `3 click 48 0`.
      words.push_back("--do");
      words.push_back(operation);
    }
    return words;
  }

  // Takes the words by value, so a script kept in a variable is unchanged and can open a second
  // run with other frames.
  static std::vector<std::string> plus(std::vector<std::string> words,
                                       std::initializer_list<std::string> more) {
    words.insert(words.end(), more);
    return words;
  }

  // The pointer leads into `document`, which has to outlive it; an id that is not there gives
  // null, which the delete stories use as their proof.
  static const json* pieceOf(const json& document, const std::string& id) {
    for (const json& piece : document["pieces"]) {
      if (piece["id"] == id) return &piece;
    }
    return nullptr;
  }

  // A coordinate of a piece's position, or NaN (and a failure) when the document lacks the piece.
  static double coordinate(const json& document, const std::string& id, int axis) {
    const json* piece = pieceOf(document, id);
    if (!piece) {
      ADD_FAILURE() << "no piece " << id;
      // NaN fails the less, greater and near comparisons alike, so the caller's own expectation
      // fails too instead of passing on a made-up number.
      return std::nan("");
    }
    return (*piece)["position"][axis].get<double>();
  }

  // Keeps the order and repeats of the alerts, so comparing with a one-element vector also proves
  // that nothing else was raised.
  static std::vector<std::string> alertKeys(const json& run) {
    std::vector<std::string> keys;
    for (const json& alert : run["alerts"]) keys.push_back(alert["key"]);
    return keys;
  }

  // The intro scene's loose pieces beside the tower: a cube, a small cube, the top block.
  std::string cube() const { return introIds_[32]; }
  std::string smallCube() const { return introIds_[33]; }
  // These lookups go by place in the intro scene's 35 pieces; a change to the order in which the
  // scenario lists them has to be carried over here.
  std::string topBlock() const { return introIds_[29]; }
  std::string ball() const { return introIds_[34]; }  // metal, which no fall breaks

  std::string intro_;
  std::string introText_;
  std::vector<std::string> introIds_;
};

TEST_F(ToolStories, SelectAndShiftSelect) {
  struct Case {
    const char* name;
    std::vector<std::string> clicks;
    std::vector<std::string> selected;
  };
  // The selection is compared in order, the piece clicked first coming first. In the second case
  // cube and small cube are selected, the third click takes the cube out, and the sky click leaves
  // the small cube alone.
  const std::vector<Case> cases{
      {"a click, then Shift and another",
       {"2 click @" + cube(), "3 click @" + smallCube() + " shift"},
       {cube(), smallCube()}},
      {"Shift on a selected piece takes it out, Shift on the sky keeps the rest",
       {"2 click @" + cube(), "3 click @" + smallCube() + " shift", "4 click @" + cube() + " shift",
        "5 click 48 0 shift"},
       {smallCube()}},
      {"a plain click on the sky clears", {"2 click @" + cube(), "3 click 48 0"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> words{"--frames", "6"};
    for (const std::string& click : c.clicks) words.insert(words.end(), {"--do", click});
    const json run = played(intro_, words);
    if (skipped_) GTEST_SKIP();
    EXPECT_EQ(run["status"]["selected"].get<std::vector<std::string>>(), c.selected);
  }
}

// Two runs share the grab: the first ends with the ball still held, the second lets go at frame 90
// and plays on until it has landed. No operation asks for play, yet the held run has to be
// playing.
TEST_F(ToolStories, AGrabbedBlockLiftsAndFallsWhenLetGo) {
  const auto grab = script({"1 setTool grab", "2 press @" + ball(), "3 move 20 6"});
  json held;
  const json holding = played(intro_, plus(grab, {"--frames", "90"}), &held);
  if (skipped_) GTEST_SKIP();
  EXPECT_EQ(holding["status"]["selected"][0], ball());
  EXPECT_TRUE(holding["status"]["playing"].get<bool>());
  EXPECT_GT(coordinate(held, ball(), 1), 1.5);

  json dropped;
  played(intro_, plus(grab, {"--frames", "300", "--do", "90 release 20 6"}), &dropped);
  EXPECT_LT(coordinate(dropped, ball(), 1), 0.6);
}

TEST_F(ToolStories, APushedDominoTopplesTheArc) {
  // The camera stands behind the first panel, looking along the arc, as a user would turn it to push.
  const std::string file = scenarioFile("domino");
  json domino = json::parse(runCli({"scenario", "domino"}).out);
  const json& first = domino["pieces"][0]["position"];
  const json& second = domino["pieces"][1]["position"];
  const double dx = second[0].get<double>() - first[0].get<double>();
  const double dz = second[2].get<double>() - first[2].get<double>();
  const double length = std::hypot(dx, dz);
  // Dividing by the length makes the step from the first panel to the second a unit direction,
  // whatever their spacing. With dx 0.5 and dz 0 it is (1, 0): the camera stands 5 behind the
  // first panel in x and looks at a point 1 past it.
  domino["camera"]["position"] = {first[0].get<double>() - 5 * dx / length, 1.6,
                                  first[2].get<double>() - 5 * dz / length};
  domino["camera"]["target"] = {first[0].get<double>() + dx / length, 0.5,
                                first[2].get<double>() + dz / length};
  const std::string turned = writeFile("turned.molvar.json", domino.dump(2));

  json after;
  const json run =
      played(turned,
             plus(script({"1 setTool push", "2 click @" + domino["pieces"][0]["id"].get<std::string>()}),
                  {"--frames", "600"}),
             &after);
  if (skipped_) GTEST_SKIP();
  EXPECT_EQ(run["status"]["selected"][0], domino["pieces"][0]["id"]);
  int fallen = 0;
  for (const json& panel : after["pieces"]) {
    const double x = panel["rotation"][0];
    const double z = panel["rotation"][2];
    // For a unit quaternion this is the height of the turned up axis, the cosine of the lean.
    // Upright gives 1; a lean of 60 degrees about x has x = 0.5 and gives 0.5, which counts; 30
    // degrees gives about 0.87, which does not.
    if (1 - 2 * (x * x + z * z) < 0.7) ++fallen;  // its up axis leans more than about 45 degrees
  }
  EXPECT_GE(fallen, 45);
}

// The second run repeats the strike and then undoes it, so the pieces it brings back were really
// broken first.
TEST_F(ToolStories, AnImpactSplitsATowerBlockAndOneUndoBringsItBackWhole) {
  const auto strike = script({"1 setTool impact", "1 intensity 1", "2 click @" + topBlock()});
  const json broken = played(intro_, plus(strike, {"--frames", "20"}));
  if (skipped_) GTEST_SKIP();
  EXPECT_GT(broken["status"]["debris"].get<int>(), 0);
  EXPECT_GT(broken["status"]["objects"].get<int>(), 35);

  json whole;
  const json undone = played(intro_, plus(strike, {"--frames", "20", "--do", "21 undo"}), &whole);
  EXPECT_EQ(undone["status"]["objects"], 35);
  EXPECT_EQ(undone["status"]["debris"], 0);
  EXPECT_FALSE(undone["status"]["playing"].get<bool>());
  // The count of 35 alone could be met by fragments standing in for a block, so every original id
  // is looked for as well.
  for (const std::string& id : introIds_) EXPECT_TRUE(pieceOf(whole, id)) << id;
}

TEST_F(ToolStories, WindRollsTheLoosePiecesDownwindAndLeavesTheTowerStanding) {
  json after;
  const json run = played(
      intro_, plus(script({"1 setTool wind", "1 intensity 1", "2 click 48 0"}), {"--frames", "300"}), &after);
  if (skipped_) GTEST_SKIP();
  EXPECT_TRUE(run["status"]["playing"].get<bool>());
  const json before = json::parse(introText_);
  // How far a piece went along one axis, measured from the scene file rather than from another
  // run.
  const auto moved = [&](int index, int axis) {
    return coordinate(after, introIds_[index], axis) -
           before["pieces"][index]["position"][axis].get<double>();
  };
  // The camera looks from +x +z towards the tower: the wind blows towards −x −z, and the metal ball rolls.
  EXPECT_LT(moved(34, 0) + moved(34, 2), -2);
  EXPECT_NEAR(moved(0, 1), 0, 0.05);  // the tower's bottom course is still on the floor
}

TEST_F(ToolStories, DeleteAndUndo) {
  const auto erase = script({"1 setTool delete", "2 click @" + cube()});
  json gone;
  const json deleted = played(intro_, plus(erase, {"--frames", "4"}), &gone);
  if (skipped_) GTEST_SKIP();
  EXPECT_EQ(deleted["status"]["objects"], 34);
  EXPECT_FALSE(pieceOf(gone, cube()));
  json back;
  // The same run with the undo key as its only difference, so the cube's return can come from
  // nothing else.
  const json undone = played(intro_, plus(erase, {"--frames", "4", "--do", "3 key Ctrl+KeyZ"}), &back);
  EXPECT_EQ(undone["status"]["objects"], 35);
  EXPECT_TRUE(pieceOf(back, cube()));
}

// The number keys pick the toolbox's tools as in the window (7, the gravity slider's, is the window's
// alone), and both redo keys bring back what Ctrl+Z took back.
TEST_F(ToolStories, NumberKeysPickToolsAndRedoKeysBringBackWhatUndoTook) {
  struct Case {
    const char* name;
    std::vector<std::string> keys;
    const char* tool;
    int objects;
  };
  // The first case goes from 34 pieces to 35 with the undo and back to 34 with the redo, and
  // impact has to outlast both. The second presses no number key, so the tool stays the one the
  // script set.
  const Case cases[] = {
      {"5 picks impact, 7 and Ctrl+1 leave it; Ctrl+Y redoes",
       {"key Digit5", "key Digit7", "key Ctrl+Digit1", "key Ctrl+KeyZ", "key Ctrl+KeyY"},
       "impact",
       34},
      {"Ctrl+Shift+Z redoes", {"key Ctrl+KeyZ", "key Shift+Ctrl+KeyZ"}, "delete", 34},
  };
  // Each run first deletes the cube (35 pieces, then 34), which an undo alone would bring back.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> words = script({"1 setTool delete", "2 click @" + cube()});
    // Each key takes the next frame. Five keys fall on frames 3 to 7 and leave `frame` at 8, which
    // then serves as the run's length.
    int frame = 3;
    for (const std::string& key : c.keys)
      words.insert(words.end(), {"--do", std::to_string(frame++) + " " + key});
    const json run = played(intro_, plus(words, {"--frames", std::to_string(frame)}));
    if (skipped_) GTEST_SKIP();
    EXPECT_EQ(run["status"]["tool"], c.tool);
    EXPECT_EQ(run["status"]["objects"], c.objects);
  }
}

TEST_F(ToolStories, KeysAndTheWheelReachTheSandboxAndTheCamera) {
  json after;
  const json run = played(
      intro_,
      plus(script({"2 click @" + cube(), "3 key Delete", "4 place cube", "5 key Escape", "6 wheel 48 27 4"}),
           {"--frames", "60"}),
      &after);
  if (skipped_) GTEST_SKIP();
  // The cube is deleted and the placement is never clicked, so 34 remain; a placed cube would make
  // it 35.
  EXPECT_EQ(run["status"]["objects"], 34);
  EXPECT_EQ(run["status"]["mode"], "build");  // `place` switched to build; Escape only disarmed it
  const json before = json::parse(introText_);
  // Zooming is measured as the distance from the camera to its target, which does not depend on
  // where the pair stands in the scene.
  const auto distance = [](const json& document) {
    const json& camera = document["camera"];
    double sum = 0;
    for (int axis = 0; axis < 3; ++axis) {
      const double d = camera["position"][axis].get<double>() - camera["target"][axis].get<double>();
      sum += d * d;
    }
    return std::sqrt(sum);
  };
  EXPECT_LT(distance(after), distance(before) - 1);  // four notches away from the user zoom in
}

TEST_F(ToolStories, BuildOnTheFloorOnTopAndNotIntoAnother) {
  // Looking steeply down, as a user building a stack would turn the camera, so the pointer meets tops.
  json scene = json::parse(runCli({"scenario", "empty"}).out);
  // Twelve up and six back from the target is a look down at about 63 degrees.
  scene["camera"]["position"] = {0, 12, 6};
  scene["camera"]["target"] = {0, 0, 0};
  const std::string empty = writeFile("empty.molvar.json", scene.dump(2));
  json built;
  // The first click puts a block on the floor and leaves it selected, so `@selected` aims the
  // second at it and stacks it. With `surface` off, the third meets the first one's place again
  // and is refused as an overlap instead of landing on the pile.
  const json run =
      played(empty,
             plus(script({"1 place block", "2 click 48 40", "3 place block concrete", "4 click @selected",
                          "5 configureBuild surface false", "6 place block", "7 click 48 40"}),
                  {"--frames", "8"}),
             &built);
  if (skipped_) GTEST_SKIP();
  EXPECT_EQ(run["status"]["mode"], "build");
  EXPECT_EQ(run["status"]["objects"], 2);
  EXPECT_EQ(alertKeys(run), std::vector<std::string>{"overlap"});
  EXPECT_EQ(run["alerts"][0]["frame"], 7);
  // Stops the test here when a block is missing, since the lines below index both.
  ASSERT_EQ(built["pieces"].size(), 2u);
  const json& floor = built["pieces"][0];
  const json& top = built["pieces"][1];
  const double height = floor["size"][1];
  // A piece's position is its centre, so a placed block's underside is 0.018 above what it stands
  // on. For a height of 0.5 the centres come to 0.268 and then 0.268 + 0.5 + 0.018 = 0.786.
  EXPECT_NEAR(floor["position"][1].get<double>(), height / 2 + 0.018, 1e-4);
  EXPECT_NEAR(top["position"][1].get<double>(), floor["position"][1].get<double>() + height + 0.018, 0.05);
  EXPECT_NEAR(top["position"][0].get<double>(), floor["position"][0].get<double>(), 0.75);
  // Both on the grid.
  for (const json* piece : {&floor, &top}) {
    for (int axis : {0, 2}) {
      const double coordinate = (*piece)["position"][axis];
      // Four times a coordinate is whole just when it lies on a grid of 0.25: 0.75 gives 3 and
      // passes, 0.3 gives 1.2 and fails.
      EXPECT_NEAR(coordinate * 4, std::round(coordinate * 4), 1e-6);
    }
  }
}

TEST_F(ToolStories, LinkTwiceThenDuplicate) {
  json after;
  const json run =
      played(intro_,
             plus(script({"1 setMode build", "2 click @" + cube(), "3 click @" + smallCube() + " shift",
                          "4 link", "5 link", "6 duplicate"}),
                  {"--frames", "8"}),
             &after);
  if (skipped_) GTEST_SKIP();
  // Of the two `link` operations one makes the bond and the other raises the alert.
  EXPECT_EQ(alertKeys(run), std::vector<std::string>{"selectPair"});
  EXPECT_EQ(after["bonds"].size(), 4u);  // the scene's three and the new link; copies keep no bonds
  EXPECT_EQ(run["status"]["objects"], 37);
  const auto copies = run["status"]["selected"].get<std::vector<std::string>>();
  ASSERT_EQ(copies.size(), 2u);
  EXPECT_NE(copies[0], cube());
  // Beside the originals, by the first duplicate offset that is free for both.
  const double dx = coordinate(after, copies[0], 0) - coordinate(after, cube(), 0);
  const double dz = coordinate(after, copies[0], 2) - coordinate(after, cube(), 2);
  // The ratio is checked, not the offset itself, so a multiple of the step passes too: 2.24 by
  // 0.62 is the same direction as 1.12 by 0.31.
  EXPECT_NEAR(dz / dx, 0.31 / 1.12, 1e-3);
  // Both copies moved by the same amount in x, so the pair was shifted as one and not placed piece
  // by piece.
  EXPECT_NEAR(coordinate(after, copies[1], 0) - coordinate(after, smallCube(), 0), dx, 1e-4);
}

// The short run catches the ball in the air and the long one, with the same words, finds it on the
// floor. `drop` has to start the simulation itself, as the script never plays.
TEST_F(ToolStories, ADroppedPieceIsLiftedAndFalls) {
  const auto lift = script({"1 setMode build", "2 click @" + ball(), "3 drop"});
  json falling;
  const json run = played(intro_, plus(lift, {"--frames", "10"}), &falling);
  if (skipped_) GTEST_SKIP();
  EXPECT_TRUE(run["status"]["playing"].get<bool>());
  EXPECT_GT(coordinate(falling, ball(), 1), 3);  // lifted 3.48 m, a few frames into its fall
  json landed;
  played(intro_, plus(lift, {"--frames", "200"}), &landed);
  EXPECT_LT(coordinate(landed, ball(), 1), 0.6);
}

TEST_F(ToolStories, AlignAndRotateTheSelection) {
  json after;
  const json run = played(intro_,
                          plus(script({"1 setMode build", "2 click @" + cube(),
                                       "3 click @" + ball() + " shift", "4 align 0", "5 rotate 0.5"}),
                               {"--frames", "6"}),
                          &after);
  if (skipped_) GTEST_SKIP();
  EXPECT_TRUE(run["alerts"].empty());
  // The rotation comes after the alignment, so an equal x also shows that each piece turned in
  // place; a turn about a shared centre would swing pieces at different z apart.
  EXPECT_NEAR(coordinate(after, ball(), 0), coordinate(after, cube(), 0), 1e-4);
  const json before = json::parse(introText_);
  // Holds for a turn about the vertical axis alone, where y is sin(a/2) and w is cos(a/2): a turn
  // of 0.5 radians has about 0.247 and 0.969, and twice their atan2 gives 0.5 again.
  const auto yaw = [](const json& piece) {
    return 2 * std::atan2(piece["rotation"][1].get<double>(), piece["rotation"][3].get<double>());
  };
  const json* turned = pieceOf(after, cube());
  ASSERT_TRUE(turned);
  EXPECT_NEAR(yaw(*turned) - yaw(before["pieces"][32]), 0.5, 1e-4);
}

TEST_F(ToolStories, PlacingIntoAFullSceneRaisesTheLimit) {
  // Ten rubble fields side by side: 320 pieces.
  json full = json::parse(runCli({"scenario", "rubble"}).out);
  // A copy, so emptying `full["pieces"]` on the next line does not empty the field it is refilled
  // from.
  const json field = full["pieces"];
  full["pieces"] = json::array();
  full["bonds"] = json::array();
  for (int copy = 0; full["pieces"].size() < 320; ++copy) {
    for (json piece : field) {
      if (full["pieces"].size() == 320) break;
      piece["id"] = piece["id"].get<std::string>() + "-" + std::to_string(copy);
      // Five fields to a row, 12 apart in x and centred on 0, with rows 9 apart in z. Copy 7 has 7
      // % 5 − 2 = 0 and 7 / 5 = 1 in whole numbers, so it lands at x + 0 and z + 9, and its ids
      // end in "-7".
      piece["position"][0] = piece["position"][0].get<double>() + 12.0 * (copy % 5 - 2);
      piece["position"][2] = piece["position"][2].get<double>() + 9.0 * (copy / 5);
      full["pieces"].push_back(piece);
    }
  }
  const std::string file = writeFile("full.molvar.json", full.dump(2));
  const json run = played(file, plus(script({"1 place block", "2 click 48 40"}), {"--frames", "3"}));
  if (skipped_) GTEST_SKIP();
  EXPECT_EQ(alertKeys(run), std::vector<std::string>{"limit"});
  EXPECT_EQ(run["status"]["mode"], "build");
  // The count has not moved, so the click was refused and no older piece made room for the new
  // one.
  EXPECT_EQ(run["status"]["objects"], 320);
}

TEST_F(ToolStories, RefusesBadPointerAndBuildWords) {
  struct Case {
    const char* name;
    std::string operation;
    std::string message;
  };
  // Each message is a fragment looked for inside the error text, so the words around it are free
  // to change.
  const std::vector<Case> cases{
      {"a point without y", "1 click 10", "a point needs X and Y"},
      {"a bare at sign", "1 press @", "names no piece"},
      {"a word after the point", "1 click 10 20 twice", "only 'shift'"},
      {"an unknown shape", "1 place tower", "tower"},
      {"an unknown structure", "1 addStructure castle", "'castle' is not a structure"},
      {"an unknown field", "1 edit x colour red", "'colour' is not a field"},
      {"an axis past z", "1 align 3", "axis"},
      {"an unknown build setting", "1 configureBuild grid true", "'grid' is not a build setting"},
      {"a piece that is not there", "2 click @nothing", "@nothing: no such piece"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Calls the program directly because a refusal is judged by its status and error text, and
    // `played` hands back neither.
    const auto run = runCli({"play", intro_, "--size", "96", "54", "--frames", "3", "--do", c.operation});
    MOLVAR_SKIP_WITHOUT_GL(run);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
}

}  // namespace
}  // namespace molvar
