// The status the interface renders from: each operation hands out exactly one, however many of the
// controller's own operations it runs on the way.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "controller/controller_fixtures.h"

namespace molvar::testing {
namespace {

using Step = std::function<void(ControllerRig&)>;

// Stands in for the preparation of operations that can run on a newly built rig; its signature
// fits Step.
void nothing(ControllerRig&) {}

// Plays the scene for half a second, so there are replay frames and an undo point's worth of change.
void played(ControllerRig& rig) {
  // The explicit true and false set the state instead of toggling it, so the scene is paused at
  // the end whatever it was doing before.
  rig->play(true);
  rig.frames(30);
  rig->play(false);
}

// Linking, unlinking, duplicating, deleting and rotating act on the selection, so their cases
// start in build with two pieces selected.
void selectedInBuild(ControllerRig& rig) {
  rig->setMode(Mode::build);
  rig->setSelection({"a", "b"});
}

// Each case gets its own rig, runs its preparation, empties the list of statuses and only then
// runs the operation. Many operations call others on the way, such as a mode change that also sets
// camera and tool, and those inner calls must not publish on their own. A new public operation
// belongs in this table, with whatever preparation it needs to have an effect.
TEST(Status, EachOperationPublishesOnceAtItsEnd) {
  struct Case {
    std::string name;
    Step before;
    Step operation;
  };
  const Case cases[] = {
      {"setMode build", nothing, [](ControllerRig& rig) { rig->setMode(Mode::build); }},
      {"setMode free (camera and tool on the way)", nothing,
       [](ControllerRig& rig) { rig->setMode(Mode::free); }},
      {"setMode cinema", nothing, [](ControllerRig& rig) { rig->setMode(Mode::cinema); }},
      {"setTool build", nothing, [](ControllerRig& rig) { rig->setTool(Tool::build); }},
      {"setTool grab out of build", [](ControllerRig& rig) { rig->setMode(Mode::build); },
       [](ControllerRig& rig) { rig->setTool(Tool::grab); }},
      {"setCamera", nothing, [](ControllerRig& rig) { rig->setCamera(CameraMode::free); }},
      {"setIntensity", nothing, [](ControllerRig& rig) { rig->setIntensity(0.3); }},
      {"setSelection", nothing, [](ControllerRig& rig) { rig->setSelection({"a"}); }},
      {"setName", nothing, [](ControllerRig& rig) { rig->setName("Tower"); }},
      {"play", nothing, [](ControllerRig& rig) { rig->play(true); }},
      {"play out of a replay frame",
       [](ControllerRig& rig) {
         // Seeking needs recorded frames, so the scene is played first. The operation then has to
         // leave the replay and start the simulation, still with one status.
         played(rig);
         rig->seek(1);
       },
       [](ControllerRig& rig) { rig->play(true); }},
      {"singleStep", nothing, [](ControllerRig& rig) { rig->singleStep(); }},
      {"setRate", nothing, [](ControllerRig& rig) { rig->setRate(0.5); }},
      {"setGravity", nothing, [](ControllerRig& rig) { rig->setGravity(3); }},
      {"clearDebris", nothing, [](ControllerRig& rig) { rig->clearDebris(); }},
      {"load", nothing, [](ControllerRig& rig) { rig->load(testScene()); }},
      {"reset", played, [](ControllerRig& rig) { rig->reset(); }},
      {"undo", [](ControllerRig& rig) { rig->clearDebris(); }, [](ControllerRig& rig) { rig->undo(); }},
      {"redo",
       [](ControllerRig& rig) {
         // Redo needs something that was undone, so one operation is run and taken back before the
         // case begins.
         rig->clearDebris();
         rig->undo();
       },
       [](ControllerRig& rig) { rig->redo(); }},
      {"takeSnapshot", nothing, [](ControllerRig& rig) { rig->takeSnapshot(); }},
      {"restoreSnapshot",
       [](ControllerRig& rig) {
         // The snapshot is taken before playing, so that restoring it has a changed scene to
         // replace.
         rig->takeSnapshot();
         played(rig);
       },
       [](ControllerRig& rig) { rig->restoreSnapshot(); }},
      {"showFrame", played, [](ControllerRig& rig) { rig->showFrame(1); }},
      {"seek", played, [](ControllerRig& rig) { rig->seek(2); }},
      {"toggleReplay", played, [](ControllerRig& rig) { rig->toggleReplay(); }},
      {"resumeFromFrame",
       [](ControllerRig& rig) {
         // A frame must be on show before the simulation can resume from it, hence the playing and
         // then the seek.
         played(rig);
         rig->seek(1);
       },
       [](ControllerRig& rig) { rig->resumeFromFrame(); }},
      {"place", nothing, [](ControllerRig& rig) { rig->place(Shape::cube); }},
      {"cancelPlacement", [](ControllerRig& rig) { rig->place(Shape::cube); },
       [](ControllerRig& rig) { rig->cancelPlacement(); }},
      {"focus", [](ControllerRig& rig) { rig->setSelection({"a"}); },
       [](ControllerRig& rig) { rig->focus(); }},
      {"addStructure", nothing, [](ControllerRig& rig) { rig->addStructure(Structure::tower); }},
      {"edit", nothing,
       [](ControllerRig& rig) {
         // Only the name is filled in; the edit carries just the fields that are to change.
         PieceEdit rename;
         rename.name = "Top";
         rig->edit("a", rename);
       }},
      {"edit of the material", nothing,
       [](ControllerRig& rig) {
         // Kept apart from the renaming, so that a change to the piece's material is counted as
         // well as one to its label.
         PieceEdit glass;
         glass.material = Material::glass;
         rig->edit("b", glass);
       }},
      {"link", selectedInBuild, [](ControllerRig& rig) { rig->link(); }},
      {"unlink", selectedInBuild, [](ControllerRig& rig) { rig->unlink(); }},
      {"duplicate", selectedInBuild, [](ControllerRig& rig) { rig->duplicate(); }},
      {"deleteSelected", selectedInBuild, [](ControllerRig& rig) { rig->deleteSelected(); }},
      {"rotate", selectedInBuild, [](ControllerRig& rig) { rig->rotate(0.5); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ControllerRig rig(testScene());
    c.before(rig);
    // Drops what the preparation published; otherwise those statuses would be counted as the
    // operation's.
    rig.statuses.clear();
    c.operation(rig);
    // Exactly one: zero would leave the interface showing the old state, and two would let it draw
    // a state from part-way through.
    EXPECT_EQ(rig.statuses.size(), 1u);
  }
}

// The last status of an operation is the state it leaves, not one from part-way through it.
TEST(Status, TheOneStatusShowsTheOperationsEnd) {
  ControllerRig rig(testScene());
  rig.statuses.clear();
  // This mode change also moves the camera to free and the tool to grab. A status published too
  // early would still carry the old value of one of them, so all three are checked.
  rig->setMode(Mode::free);
  // Asserted, not just expected, because back() on an empty list is undefined.
  ASSERT_EQ(rig.statuses.size(), 1u);
  EXPECT_EQ(rig.statuses.back().mode, Mode::free);
  EXPECT_EQ(rig.statuses.back().camera, CameraMode::free);
  EXPECT_EQ(rig.statuses.back().tool, Tool::grab);
}

}  // namespace
}  // namespace molvar::testing
