/*
 * Drives the editing operations through a whole controller on the fake host, then reads the
 * outcome from the physics world, the alerts and the undo history. Gizmo drags are played by
 * calling the callbacks the controller registered with the viewport. A change that goes through is
 * expected to leave one undo point, however many pieces it touches. Edits refused for overlap or
 * for leaving the stage must leave the piece where it was.
 */
#include <numbers>

#include <gtest/gtest.h>

#include "controller/tool_fixtures.h"

namespace molvar::testing {
namespace {

class Editing : public ::testing::Test {
 protected:
  void SetUp() override { rig->setMode(Mode::build); }
  // Reads the piece from the physics world, not from its mesh, so a test sees what was committed.
  // The id must exist, as the result is dereferenced directly.
  Piece live(const std::string& id) { return (*rig->physics().read(id)); }
  // A gizmo drag of the selection from its pivot to `pivot`.
  void drag(const PivotPose& pivot) {
    // The order matters: the drag has to start first so that its starting state is recorded, and
    // the pivot has to be in place before changed() because the controller reads it back from the
    // viewport. The release commits the edit before it returns, so tests can check the world right
    // after.
    rig.view().dragging(true);
    rig.view().gizmoPivot = pivot;
    rig.view().changed();
    rig.view().dragging(false);
  }
  ControllerRig rig{floorScene()};
};

TEST_F(Editing, AGizmoMoveCommitsWhereTheMeshesWent) {
  rig->setSelection({"a", "b"});
  ASSERT_TRUE(rig.view().gizmo);
  PivotPose pivot = rig.view().gizmoPivot;
  pivot.position.z += 2;
  drag(pivot);
  EXPECT_NEAR(live("a").position.z, 2, 1e-5);
  EXPECT_NEAR(live("b").position.z, 2, 1e-5);
  // Two pieces moved in one drag make a single undo point.
  EXPECT_EQ(rig->history().undoable().size(), 1u);
  EXPECT_EQ(rig->selected().ids(), (std::vector<std::string>{"a", "b"}));
  EXPECT_FALSE(rig->buildSession().transforming());
  // Camera navigation has to be available again once the drag is over.
  EXPECT_TRUE(rig.view().rig.navigating());
}

TEST_F(Editing, AMoveNeverResizesAndAScaleChangesOnlyItsAxesWithinAPlacedPiecesSizes) {
  SceneDocument slab = floorScene();
  slab.pieces[3].size = {13, 0.5, 3};  // an imported slab, longer than a user may size a piece
  rig->load(slab);
  rig->setMode(Mode::build);
  rig->setSelection({"slab"});
  PivotPose pivot = rig.view().gizmoPivot;
  pivot.position.x += 0.5;
  drag(pivot);
  // 13 is past the 12 m limit, yet a pure move leaves it alone.
  EXPECT_EQ(live("slab").size, Vec3(13, 0.5, 3));

  pivot = rig.view().gizmoPivot;
  // 13 * 1.25 = 16.25, which is over the limit and so ends at 12; z has scale 1 and keeps its 3.
  pivot.scale = {1.25, 1, 1};
  drag(pivot);
  EXPECT_NEAR(live("slab").size.x, 12, 1e-9);  // a scaled axis keeps to a placed piece's largest
  EXPECT_NEAR(live("slab").size.z, 3, 1e-9);
  // The new size now carries the change, so a scale left on the mesh would apply it a second time.
  EXPECT_EQ(rig.view().meshes.at("slab").placement.scale, Vec3(1));
}

TEST_F(Editing, ACommitThatWouldOverlapChangesNothing) {
  rig->setSelection({"a"});
  PivotPose pivot = rig.view().gizmoPivot;
  pivot.position.x += 3;  // onto b
  const Piece before = live("a");
  drag(pivot);
  EXPECT_EQ(rig.alerts, std::vector<std::string>{"overlap"});
  EXPECT_EQ(live("a").position, before.position);
  // A refused commit must not leave an undo point, or the next undo would appear to do nothing.
  EXPECT_TRUE(rig->history().undoable().empty());
  // The mesh is back on its body.
  EXPECT_NEAR(rig.view().meshes.at("a").placement.position.x, before.position.x, 1e-6);
}

TEST_F(Editing, AlignMayPutTheEditedPiecesIntoEachOther) {
  // Only the other pieces and the floor refuse an edit; the pieces edited together do not.
  rig->setSelection({"a", "b", "c"});
  rig->align(0);  // all three onto x = -3, at the same place
  EXPECT_TRUE(rig.alerts.empty());
  EXPECT_NEAR(live("b").position.x, live("a").position.x, 1e-6);
  EXPECT_EQ(rig->history().undoable().size(), 1u);
  rig->setSelection({"a"});
  rig->align(1);  // one piece: nothing at all
  EXPECT_EQ(rig->history().undoable().size(), 1u);
}

TEST_F(Editing, RotateTurnsEachPieceAboutItsOwnCentreAndKeepsBonds) {
  SceneDocument bonded = floorScene();
  bonded.bonds = {Bond{"a", "slab", 5}};
  rig->load(bonded);
  rig->setMode(Mode::build);
  rig->setSelection({"a", "b"});
  // A twelfth of pi is 15 degrees.
  rig->rotate(std::numbers::pi / 12);
  const glm::dquat turned(live("b").rotation.w, live("b").rotation.x, live("b").rotation.y,
                          live("b").rotation.z);
  EXPECT_NEAR(glm::angle(turned), std::numbers::pi / 12, 1e-6);
  // Turning the pair about its midpoint at x = -1.5 would have moved b; about its own centre it
  // stays at 0.
  EXPECT_NEAR(live("b").position.x, 0, 1e-6);
  // The edit puts changed pieces into the world, and the bond between a and the slab has to
  // survive that.
  EXPECT_EQ(rig->physics().bonds().size(), 1u);
  EXPECT_FALSE(rig->physics().settings().playing);
}

TEST_F(Editing, EditChangesOnePieceAndAFragmentOnlyByName) {
  PieceEdit wood;
  wood.material = Material::wood;
  rig->edit("a", wood);
  EXPECT_EQ(live("a").material, Material::wood);
  EXPECT_EQ(rig->history().undoable().size(), 1u);

  PieceEdit into;
  into.position = Vec3(0, 0.46, 0);  // where b stands
  rig->edit("a", into);
  EXPECT_EQ(rig.alerts, std::vector<std::string>{"overlap"});

  rig.alerts.clear();
  PieceEdit offStage;
  // Too far out for the stage, which raises the same alert as an overlap.
  offStage.position = Vec3(500, 1, 0);
  rig->edit("a", offStage);
  EXPECT_EQ(rig.alerts, std::vector<std::string>{"overlap"});
  // Still at its first place, so neither of the two refused positions was applied.
  EXPECT_NEAR(live("a").position.x, -3, 1e-6);

  rig->setTool(Tool::impact);
  rig->setMode(Mode::sandbox);
  rig->setTool(Tool::impact);
  rig->setIntensity(1);
  // At full intensity this hit breaks c, and the loop below picks up one of its shards.
  pressOn(rig, "c");
  std::string shard;
  for (const Piece& piece : rig->physics().snapshot()) {
    if (piece.fragment) shard = piece.id;
  }
  ASSERT_FALSE(shard.empty());
  // Counted after the hit, so that the last check measures the two shard edits alone.
  const std::size_t history = rig->history().undoable().size();
  PieceEdit metal;
  metal.material = Material::metal;
  rig->edit(shard, metal);
  EXPECT_NE(live(shard).material, Material::metal);
  PieceEdit name;
  name.name = "chip";
  rig->edit(shard, name);
  EXPECT_EQ(live(shard).name, "chip");
  // Neither the refused material nor the accepted name adds an undo point for a shard, whereas
  // renaming a whole piece does.
  EXPECT_EQ(rig->history().undoable().size(), history);
}

// A name alone is never refused, not even for a piece that overlaps another (an imported scene's, or one
// pushed into another while playing): the piece keeps its place and motion, and an undo takes it back.
TEST_F(Editing, ANameAloneRenamesAPieceThatOverlapsAnother) {
  SceneDocument crowded = floorScene();
  crowded.pieces[0].position = crowded.pieces[1].position + Vec3(0.3, 0, 0);  // a half inside b
  // The speed is there to show that a rename leaves the motion alone, unlike other edits, which
  // bring the piece to rest.
  crowded.pieces[0].linear = Vec3(0, 0, 1.5);
  rig->load(crowded);
  rig->setMode(Mode::build);
  const Piece before = live("a");
  // Loading may already have left undo points, so later counts are taken relative to this one.
  const std::size_t points = rig->history().undoable().size();
  PieceEdit name;
  name.name = "Köşe";
  rig->edit("a", name);
  EXPECT_TRUE(rig.alerts.empty());
  EXPECT_EQ(live("a").name, "Köşe");
  EXPECT_EQ(live("a").position, before.position);
  EXPECT_EQ(live("a").linear, before.linear);
  EXPECT_EQ(rig->history().undoable().size(), points + 1);
  rig->edit("a", name);  // the same name again is no edit
  EXPECT_EQ(rig->history().undoable().size(), points + 1);
  rig->undo();
  EXPECT_EQ(live("a").name, before.name);

  // Anything more than the name is still weighed against the other pieces.
  PieceEdit more = name;
  more.material = Material::wood;
  rig->edit("a", more);
  EXPECT_EQ(rig.alerts, std::vector<std::string>{"overlap"});
  // The refusal covers the whole edit: the name given along with the material is not applied
  // either.
  EXPECT_EQ(live("a").name, before.name);
}

TEST_F(Editing, LinkTwoAndOnlyTwoAndNeverPastTheBondLimit) {
  rig->setSelection({"a", "b", "c"});
  rig->link();
  EXPECT_EQ(rig.alerts, std::vector<std::string>{"selectTwo"});

  rig.alerts.clear();
  rig->setSelection({"a", "b"});
  rig->link();
  EXPECT_TRUE(rig.alerts.empty());
  ASSERT_EQ(rig->physics().bonds().size(), 1u);
  EXPECT_EQ(rig->physics().bonds()[0], (Bond{"a", "b", kLinkThreshold}));
  // The pair is already bonded, so a second link is refused.
  rig->link();
  EXPECT_EQ(rig.alerts, std::vector<std::string>{"selectPair"});
  EXPECT_EQ(rig->history().undoable().size(), 2u);  // the refused link still left an undo point

  rig->unlink();
  EXPECT_TRUE(rig->physics().bonds().empty());

  // A scene at the bond limit: a further link would make a scene the next load refuses.
  SceneDocument many = floorScene();
  // Lays 200 cubes out in five rows of 40, spaced 1.5 m apart so that none overlap. Number 0
  // stands at x = -60, z = 20, and number 41 at x = -58.5, z = 21.5.
  for (int i = 0; i < 200; ++i) {
    many.pieces.push_back(
        testPiece(Shape::cube, {-60.0 + (i % 40) * 1.5, 0.46, 20.0 + (i / 40) * 1.5}, numberedId("m", i)));
  }
  // Each round of 200 joins every cube to the one a fixed number of places further on: i = 0 gives
  // 0 and 1, i = 199 gives 199 and 0, i = 200 gives 0 and 2. Distances 1 to 99 never repeat a
  // pair, which is enough for 19,800 bonds.
  for (int i = 0; many.bonds.size() < bondLimit; ++i) {
    const int a = i % 200;
    const int b = (i / 200 + 1 + a) % 200;
    many.bonds.push_back(Bond{numberedId("m", a), numberedId("m", b), 5});
  }
  rig->load(many);
  ASSERT_EQ(rig->physics().bonds().size(), bondLimit);
  rig.alerts.clear();
  const std::size_t points = rig->history().undoable().size();  // the load's own, holding the replaced scene
  rig->setSelection({"a", "b"});
  rig->link();
  EXPECT_EQ(rig.alerts, std::vector<std::string>{"limit"});
  EXPECT_EQ(rig->physics().bonds().size(), bondLimit);
  // A link refused at the limit leaves no undo point, unlike the repeated link above.
  EXPECT_EQ(rig->history().undoable().size(), points);
}

TEST_F(Editing, DuplicateCopiesBesideAndSelectsTheCopies) {
  rig->setSelection({"b"});
  rig->duplicate();
  ASSERT_EQ(rig->selected().size(), 1u);
  const std::string copy = rig->selected().ids()[0];
  EXPECT_NE(copy, "b");
  // The copy stands at b's place, x = 0 and y = 0.46, plus the fixed offset of 1.12, 0.012 and
  // 0.31.
  EXPECT_NEAR(live(copy).position.x, 1.12, 1e-6);
  EXPECT_NEAR(live(copy).position.y, 0.46 + 0.012, 1e-6);
  EXPECT_NEAR(live(copy).position.z, 0.31, 1e-6);
  EXPECT_EQ(rig->history().undoable().size(), 1u);
  rig->undo();
  EXPECT_FALSE(rig->physics().contains(copy));
}

TEST_F(Editing, DeleteRemovesTheSelectionWithAnUndoPoint) {
  rig->setSelection({"a", "c"});
  rig->deleteSelected();
  EXPECT_FALSE(rig->physics().contains("a"));
  EXPECT_FALSE(rig->physics().contains("c"));
  EXPECT_TRUE(rig->selected().empty());
  // One undo brings both pieces back, so the deletion was recorded as a single step.
  rig->undo();
  EXPECT_TRUE(rig->physics().contains("a"));
  EXPECT_TRUE(rig->physics().contains("c"));
}

TEST_F(Editing, DropLiftsWholePiecesMakesThemDynamicAndPlays) {
  rig->setSelection({"slab"});
  rig->setIntensity(0.5);
  rig->drop();
  EXPECT_EQ(live("slab").kind, BodyKind::dynamic);
  // At intensity 0.5 the lift is 3 m, added to the slab's own height of 0.26.
  EXPECT_NEAR(live("slab").position.y, 0.26 + 3, 1e-5);
  EXPECT_TRUE(rig->physics().settings().playing);
}

TEST_F(Editing, ADropOverTheTopOfTheStageIsRefused) {
  SceneDocument high = floorScene();
  // High enough that the lift would carry the piece over the top of the stage.
  high.pieces[0].position.y = 218;
  rig->load(high);
  rig->setSelection({"a"});
  rig->drop();
  EXPECT_EQ(rig.alerts, std::vector<std::string>{"overlap"});
  EXPECT_NEAR(live("a").position.y, 218, 1e-3);
  // A refused drop must not start the simulation, or the piece would fall from where it is.
  EXPECT_FALSE(rig->physics().settings().playing);
}

TEST_F(Editing, TheGizmoShowsOnlyWhileBuildingAPausedSceneOfWholePieces) {
  rig->setSelection({"a"});
  EXPECT_TRUE(rig.view().gizmo);
  rig->play(true);
  EXPECT_FALSE(rig.view().gizmo);
  rig->play(false);
  EXPECT_TRUE(rig.view().gizmo);
  // The surface setting is left out and so stays as it was. The gizmo is already attached, and has
  // to take on the new mode and lose its snapping without a new selection.
  rig->configureBuild({.transformMode = GizmoMode::scale, .snap = false, .surface = std::nullopt});
  EXPECT_EQ(rig.view().gizmoMode, GizmoMode::scale);
  EXPECT_FALSE(rig.view().gizmoSnaps.translation);
  rig->setMode(Mode::sandbox);
  EXPECT_FALSE(rig.view().gizmo);
}

}  // namespace
}  // namespace molvar::testing
