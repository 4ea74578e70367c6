// Scene identity, loading, the transport, and the mode and tool rules.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "controller/controller_fixtures.h"
#include "scene/scene_json.h"
#include "scene/storage/validate_scene.h"

namespace molvar::testing {
namespace {

// The limit counts UTF-16 units. The four-byte character in the last case takes two of them, so 99
// letters and that character make 101; cutting at 100 would split it, and it is dropped whole.
TEST(SceneState, SetNameTrimsKeepsAHundredUnitsAndFallsBackToMolvar) {
  struct Case {
    std::string given;
    std::string expected;
  };
  const Case cases[] = {
      {"  Tower  ", "Tower"},
      {" \t\n ", "Molvar"},
      {std::string(150, 'x'), std::string(100, 'x')},
      {std::string(99, 'x') + "\xF0\x9F\x92\xA5", std::string(99, 'x')},  // no half of a surrogate pair
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    ControllerRig rig(testScene());
    rig->setName(c.given);
    EXPECT_EQ(rig->name(), c.expected);
    EXPECT_EQ(rig.statuses.back().name, c.expected);
  }
}

TEST(SceneState, ResetKeepsTheNameTheIdAndTheSnapshotAndCanBeUndone) {
  ControllerRig rig(testScene());
  rig->takeSnapshot();
  rig->setName("Renamed");
  rig->useId("new-id");
  rig->play(true);
  rig.frames(40);
  // Kept as a copy, because undoing the reset must return to this pose and not to the starting
  // one.
  const Vec3 fallen = rig->physics().poseOf("b")->pose.pos;
  rig->reset();
  EXPECT_EQ(rig->name(), "Renamed");
  EXPECT_EQ(rig->sceneId(), "new-id");
  EXPECT_TRUE(rig->history().snapshot().has_value());
  // The start document still has its first name and id, although the live scene was renamed and
  // given another id.
  EXPECT_EQ(rig->start(), testScene());
  EXPECT_FALSE(rig->physics().settings().playing);
  // 2.4 is the height at which b starts.
  EXPECT_NEAR(rig->physics().poseOf("b")->pose.pos.y, 2.4, 1e-4);
  // Taking the snapshot, renaming and playing left no undo point, so the single one comes from the
  // reset.
  ASSERT_EQ(rig->history().undoable().size(), 1u);
  rig->undo();
  EXPECT_NEAR(rig->physics().poseOf("b")->pose.pos.y, fallen.y, 1e-4);
}

TEST(SceneState, LoadWithANewStartDropsTheSnapshotAndWithoutKeepsIt) {
  SceneDocument other = testScene();
  other.id = "other";
  other.name = "Other";
  // One piece fewer than the test scene's three, so the count of 2 below proves that the pieces
  // were replaced.
  other.pieces.pop_back();
  other.environment = Environment::night;
  other.speed = 0.5;
  other.gravity = 3;
  for (const bool newStart : {true, false}) {
    SCOPED_TRACE(newStart ? "new start" : "same start");
    ControllerRig rig(testScene());
    rig->takeSnapshot();
    // Leaves an undo point from before the load. Finding exactly one afterwards shows that the
    // load dropped it and recorded the scene it replaced.
    rig->remember();
    rig->load(other, newStart);
    EXPECT_EQ(rig->history().snapshot().has_value(), !newStart);
    // The start is what reset goes back to, so a load that keeps it changes the live scene but not
    // the target of a reset.
    EXPECT_EQ(rig->start(), newStart ? other : testScene());
    EXPECT_EQ(rig->sceneId(), "other");
    EXPECT_EQ(rig->name(), "Other");
    EXPECT_EQ(rig->history().undoable().size(), 1u);  // only the replaced scene
    EXPECT_EQ(rig->physics().pieceCount(), 2u);
    EXPECT_EQ(rig->physics().settings().rate, 0.5);
    EXPECT_FLOAT_EQ(rig->physics().gravity(), 3);
    EXPECT_EQ(rig->environment(), Environment::night);
    EXPECT_EQ(rig.view().environment, Environment::night);
  }
}

TEST(SceneState, PlaySingleStepRateAndGravity) {
  ControllerRig rig(testScene());
  // Without an argument play toggles; with one it sets the state.
  rig->play();
  EXPECT_TRUE(rig->physics().settings().playing);
  rig->play();
  EXPECT_FALSE(rig->physics().settings().playing);
  rig->play(true);
  // Stepping pauses a running scene. The count is exactly 1 because play(true) ran no frame before
  // it.
  rig->singleStep();
  EXPECT_FALSE(rig->physics().settings().playing);
  EXPECT_EQ(rig->physics().steps(), 1);
  rig->setRate(4);
  EXPECT_EQ(rig.statuses.back().rate, 4);
  // Gravity is limited to 30, so 100 comes back as 30.
  rig->setGravity(100);
  EXPECT_FLOAT_EQ(rig.statuses.back().gravity, 30);
}

TEST(SceneState, TheStatusDescribesThePrimaryPieceAsItsBodyIsNow) {
  ControllerRig rig(testScene());
  // "gone" names no piece and is dropped, which makes b the first of the selection and so the
  // primary piece.
  rig->setSelection({"gone", "b", "a"});
  // This refers into the list of statuses, and the next operation appends to that list. It is
  // therefore used only up to the next setSelection, after which the last status is fetched again.
  const SandboxStatus& status = rig.statuses.back();
  EXPECT_EQ(status.selected, (std::vector<std::string>{"b", "a"}));
  ASSERT_TRUE(status.piece.has_value());
  EXPECT_EQ(status.piece->id, "b");
  ASSERT_TRUE(status.mass.has_value());
  EXPECT_GT(*status.mass, 0);
  ASSERT_TRUE(status.asleep.has_value());
  EXPECT_EQ(rig.view().selection, status.selected);
  rig->setSelection({"slab"});
  EXPECT_EQ(rig.statuses.back().mass, 0.0);  // a fixed piece has no mass to move
}

TEST(SceneState, ModesAndToolsFollowTheirRules) {
  ControllerRig rig(testScene());
  rig->play(true);
  // Entering build pauses the scene, chooses the select tool and shows the grid.
  rig->setMode(Mode::build);
  EXPECT_FALSE(rig->physics().settings().playing);
  EXPECT_EQ(rig->pointerTools().tool(), Tool::select);
  EXPECT_TRUE(rig.view().grid);

  // Erase can be used within build, so the mode stays; push cannot, so choosing it goes back to
  // sandbox and hides the grid.
  rig->setTool(Tool::erase);
  EXPECT_EQ(rig->mode(), Mode::build);
  EXPECT_EQ(rig->pointerTools().tool(), Tool::erase);
  rig->setTool(Tool::push);
  EXPECT_EQ(rig->mode(), Mode::sandbox);
  EXPECT_EQ(rig->pointerTools().tool(), Tool::push);
  EXPECT_FALSE(rig.view().grid);

  // Tool::build works as a switch into build mode; the tool that is then active is select.
  rig->setTool(Tool::build);
  EXPECT_EQ(rig->mode(), Mode::build);
  EXPECT_EQ(rig->pointerTools().tool(), Tool::select);

  rig->setMode(Mode::free);
  EXPECT_EQ(rig->pointerTools().tool(), Tool::grab);
  EXPECT_EQ(rig.statuses.back().camera, CameraMode::free);
  rig->setMode(Mode::cinema);
  EXPECT_EQ(rig.statuses.back().camera, CameraMode::cinema);
  rig->setMode(Mode::sandbox);
  EXPECT_EQ(rig.statuses.back().camera, CameraMode::cinema);  // leaving cinema keeps its camera
}

TEST(SceneState, WindStaysWithTheSameModeAndGoesWithAnotherOrAnotherTool) {
  ControllerRig rig(testScene());
  rig->setTool(Tool::wind);
  // Written straight into the settings, so the test needs no press to raise a wind.
  ControllerProbe::adjust(*rig, [](PhysicsSettings& settings) { settings.wind = {2, 0, 0}; });
  rig->setMode(Mode::sandbox);
  EXPECT_EQ(rig->physics().settings().wind, Vec3(2, 0, 0));
  rig->setTool(Tool::push);
  EXPECT_EQ(rig->physics().settings().wind, Vec3(0, 0, 0));
  // Set again because changing to push cleared it; otherwise the change of mode would have nothing
  // to clear.
  ControllerProbe::adjust(*rig, [](PhysicsSettings& settings) { settings.wind = {2, 0, 0}; });
  rig->setMode(Mode::lab);
  EXPECT_EQ(rig->physics().settings().wind, Vec3(0, 0, 0));
}

TEST(SceneState, TheGizmoShowsOnlyWhileBuildingAPausedSelection) {
  ControllerRig rig(testScene());
  rig->setSelection({"a"});
  EXPECT_FALSE(rig.view().gizmo);
  rig->setMode(Mode::build);
  rig->setSelection({"a", "b"});
  EXPECT_TRUE(rig.view().gizmo);
  // The pivot lies midway between the selected pieces: a at 1.2 and b at 2.4 give 1.8.
  EXPECT_NEAR(rig.view().gizmoPivot.position.y, (1.2 + 2.4) / 2, 1e-4);
  // Mode and selection stay as they were; playing alone is enough to hide the gizmo.
  rig->play(true);
  EXPECT_FALSE(rig.view().gizmo);
}

// Bodies can reach values no stored document may hold; the live document brings them back inside.
TEST(SceneState, TheLiveDocumentIsAlwaysOneTheValidatorAccepts) {
  // Speeds far too high, and further down light values out of range, go in through the rig, so
  // that only live() can bring them back within limits.
  SceneDocument wild = testScene();
  wild.pieces[1].linear = {2000, -900, 5};
  wild.pieces[1].angular = {0, 900, 0};
  wild.pieces[2].position = {219.9, 3, 0};
  ControllerRig rig(wild);
  rig->setLight({50, -1, 100, 500});
  rig->setRate(0.3);
  const SceneDocument live = rig->live();
  // Going through text and back gives the validator what a reader of the stored document would
  // see, not the objects in memory.
  const auto checked = validateScene(nlohmann::json::parse(toJson(live).dump()));
  ASSERT_TRUE(checked) << checked.reason();
  EXPECT_EQ(checked->id, "scene-id");
  EXPECT_EQ(checked->pieces.size(), 3u);
  // The rate was set to 0.3, but the document holds 0.25.
  EXPECT_EQ(live.speed, 0.25);
  EXPECT_EQ(live.light.key, kMaxLightKey);
}

}  // namespace
}  // namespace molvar::testing
