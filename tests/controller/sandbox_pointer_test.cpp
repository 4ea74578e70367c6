/*
 * Drives the controller's pointer tools with simulated presses, moves and releases, then checks
 * selection, physics, undo points and what the view shows. The press helpers set the viewport's
 * next pick and then send the press through the host's input handlers, so a test names the piece
 * it hits instead of aiming at it. Mode and tool are set before a press because together they
 * decide what it does. Results are read from the controller, or from the view and host of the rig.
 */
#include <gtest/gtest.h>

#include "controller/tool_fixtures.h"

namespace molvar::testing {
namespace {

class PointerTools : public ::testing::Test {
 protected:
  // gtest constructs the fixture anew for each test, so no state passes between tests. The scene
  // holds the loose cubes a, b and c and the fixed slab.
  ControllerRig rig{floorScene()};
  std::vector<std::string> selected() { return rig->selected().ids(); }
};

TEST_F(PointerTools, SelectWithAndWithoutShift) {
  pressOn(rig, "a");
  EXPECT_EQ(selected(), std::vector<std::string>{"a"});
  pressOn(rig, "b", true);
  EXPECT_EQ(selected(), (std::vector<std::string>{"a", "b"}));
  pressOn(rig, "a", true);  // Shift on a selected piece takes it out
  EXPECT_EQ(selected(), std::vector<std::string>{"b"});
  pressEmpty(rig, true);  // Shift on empty space keeps the selection
  EXPECT_EQ(selected(), std::vector<std::string>{"b"});
  pressOn(rig, "c");  // a plain click starts afresh
  EXPECT_EQ(selected(), std::vector<std::string>{"c"});
  pressEmpty(rig);
  EXPECT_TRUE(selected().empty());
}

TEST_F(PointerTools, PressesThatAreNotForTheToolsDoNothing) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    PointerButton button = PointerButton::left;
  };
  const Case cases[] = {
      {"right button", [] {}, PointerButton::right},
      {"middle button", [] {}, PointerButton::middle},
      {"within 90 ms of a gizmo drag",
       [this] {
         // A drag that starts and ends sets the moment from which clicks are held back. The
         // selection is then emptied, so the check for an empty selection sees only what the press
         // did, and the clock stops one short of the limit.
         rig->setMode(Mode::build);
         rig->setSelection({"b"});
         rig.view().dragging(true);
         rig.view().dragging(false);
         rig->setSelection({});
         rig.host.clock += kClickSuppression - 1;
       }},
      {"while a replay frame is shown",
       [this] {
         // Playing comes first because it records the frames; without them there would be no frame
         // 0 to show.
         rig->play(true);
         rig.frames(30);
         rig->showFrame(0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one rig, so each starts by loading the scene again.
    rig->load(floorScene());
    c.arrange();
    // Counted after arranging, since the preparation publishes statuses of its own; only what the
    // press adds may count.
    const std::size_t statuses = rig.statuses.size();
    const std::size_t history = rig->history().undoable().size();
    pressAt(rig, hitOn(*rig, "a"), false, c.button);
    EXPECT_TRUE(selected().empty());
    EXPECT_EQ(rig.statuses.size(), statuses);
    EXPECT_EQ(rig->history().undoable().size(), history);
  }
  // Once the quiet spell is over, the same press selects.
  rig->load(floorScene());
  // The drag case stopped at kClickSuppression - 1 after the drag, so this puts the clock at least
  // 2 * kClickSuppression - 1 after it, well past the limit.
  rig.host.clock += kClickSuppression;
  pressOn(rig, "a");
  EXPECT_EQ(selected(), std::vector<std::string>{"a"});
}

TEST_F(PointerTools, WindBlowsAlongTheGroundWhereverTheClickLands) {
  rig->setTool(Tool::wind);
  const int arrows = rig.view().arrows;
  pressEmpty(rig);  // the sky
  const Vec3 wind = rig->physics().settings().wind;
  EXPECT_NEAR(wind.y, 0, 1e-12);
  EXPECT_NEAR(glm::length(wind), kWindPerIntensity * rig->pointerTools().intensity(), 1e-9);
  // A positive dot product means that the wind blows away from the viewer, although its vertical
  // part is zero.
  const Vec3 view = rig.view().rig.camera().viewDirection();
  EXPECT_GT(glm::dot(wind, view), 0);
  EXPECT_EQ(rig.view().arrows, arrows + 1);
  EXPECT_TRUE(rig->physics().settings().playing);
  EXPECT_TRUE(rig->history().undoable().empty());

  // Hitting a piece makes no difference to the wind: at intensity 0 its strength is exactly zero.
  rig->setIntensity(0);
  pressOn(rig, "a");
  EXPECT_EQ(rig->physics().settings().wind, Vec3(0));
}

TEST_F(PointerTools, PushMovesDynamicPiecesOnlyAndLeavesNoUndoPoint) {
  rig->setTool(Tool::push);
  // The slab is fixed, so the push selects it, starts the simulation and draws an arrow, yet
  // leaves its velocity at zero.
  pressOn(rig, "slab");
  EXPECT_EQ(selected(), std::vector<std::string>{"slab"});
  EXPECT_TRUE(rig->physics().settings().playing);
  EXPECT_EQ(rig.view().arrows, 1);
  EXPECT_EQ((*rig->physics().read("slab")).linear, Vec3(0));

  pressOn(rig, "a");
  // Read straight after the press with no frame run, so the push has to set the velocity at once.
  EXPECT_GT(glm::length((*rig->physics().read("a")).linear), 1);
  EXPECT_TRUE(rig->history().undoable().empty());
}

TEST_F(PointerTools, ImpactRecordsAnUndoPointBeforeItHits) {
  rig->setTool(Tool::impact);
  rig->setIntensity(1);
  pressOn(rig, "a");
  ASSERT_EQ(rig->history().undoable().size(), 1u);
  // Four pieces are a, b, c and the slab. A point recorded after the hit would lack the whole "a",
  // and undo could not bring it back.
  EXPECT_EQ(rig->history().undoable()[0].pieces.size(), 4u);
  EXPECT_TRUE(rig->physics().settings().playing);
  EXPECT_FALSE(rig->physics().contains("a"));  // full strength splits concrete
  rig->undo();
  EXPECT_TRUE(rig->physics().contains("a"));
}

TEST_F(PointerTools, GrabDragsInsideItsBoxAndLetsGoOnRelease) {
  rig->setTool(Tool::grab);
  pressOn(rig, "slab");  // fixed: selected, not grabbed
  EXPECT_EQ(selected(), std::vector<std::string>{"slab"});
  EXPECT_FALSE(rig->pointerTools().grabPlane());
  EXPECT_FALSE(rig->physics().settings().playing);

  pressOn(rig, "a");
  ASSERT_TRUE(rig->pointerTools().grabPlane());
  EXPECT_TRUE(rig->physics().grabbing());
  // The camera stops navigating while a piece is held, so that one drag does not move both.
  EXPECT_FALSE(rig.view().rig.navigating());
  EXPECT_EQ(rig.host.captures, 1);
  EXPECT_TRUE(rig->physics().settings().playing);

  // Far to the left of the window and high above it: the target stays in the grab box.
  rig.host.input->move(-40000, -30000);
  const Vec3 target = (*rig->physics().grabTarget());
  // The bounds are inclusive because a target pulled back into the box may lie exactly on its
  // limit.
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_GE(target[axis], kGrabLow[axis]);
    EXPECT_LE(target[axis], kGrabHigh[axis]);
  }

  rig.host.input->release();  // also what losing the window's focus delivers
  EXPECT_FALSE(rig->pointerTools().grabPlane());
  EXPECT_FALSE(rig->physics().grabbing());
  EXPECT_TRUE(rig.view().rig.navigating());
}

TEST_F(PointerTools, ToolsOutsideBuildingMakeTheClickedPieceTheOnlySelection) {
  // With a and b selected beforehand, erasing c must not take them along. The selection ends empty
  // because c had replaced it and is now gone.
  rig->setSelection({"a", "b"});
  rig->setTool(Tool::erase);
  pressOn(rig, "c");
  EXPECT_FALSE(rig->physics().contains("c"));
  EXPECT_TRUE(rig->physics().contains("a"));
  EXPECT_TRUE(selected().empty());
  rig->undo();
  EXPECT_TRUE(rig->physics().contains("c"));
}

TEST_F(PointerTools, InBuildModeAClickEditsTheSelectionWhateverTheTool) {
  rig->setMode(Mode::build);
  rig->setTool(Tool::erase);
  pressOn(rig, "a");
  EXPECT_TRUE(rig->physics().contains("a"));
  EXPECT_EQ(selected(), std::vector<std::string>{"a"});
  EXPECT_TRUE(rig.view().gizmo);

  rig->setTool(Tool::select);
  // Playing is switched on directly in the settings, after the tool is set, so the pause checked
  // below can only come from the press.
  ControllerProbe::adjust(*rig, [](PhysicsSettings& settings) { settings.playing = true; });
  pressOn(rig, "b", true);
  EXPECT_FALSE(rig->physics().settings().playing);  // select in build pauses
  EXPECT_EQ(selected(), (std::vector<std::string>{"a", "b"}));
}

TEST_F(PointerTools, LeavingTheViewportHidesThePreviewButKeepsThePlacement) {
  rig->place(Shape::cube);
  // A floor point clear of the cubes at z = 0 and the slab at z = -8, turned into the pixel where
  // the camera sees it.
  const glm::dvec2 floor = pixelOf(rig, {0, 0, 4});
  rig.host.input->move(floor.x, floor.y);
  ASSERT_TRUE(rig.view().ghost);
  rig.host.input->leave();
  EXPECT_FALSE(rig.view().ghost);
  EXPECT_FALSE(rig->pointerTools().pointer());
  EXPECT_TRUE(rig->buildSession().placement());
  // No second call to place is needed: the placement outlived the leave, so a move alone brings
  // the preview back.
  rig.host.input->move(floor.x, floor.y);
  EXPECT_TRUE(rig.view().ghost);
}

}  // namespace
}  // namespace molvar::testing
