/*
 * Runs placement through a whole controller: place() arms it, pointer moves carry a ghost along,
 * and a click turns the ghost into a piece. Pointer targets are given as world points and
 * projected to pixels, and pick results are supplied by hand. The build session holds the armed
 * placement and its candidate, while the view holds what is shown, so the tests check both. A
 * successful click or a cancel disarms the placement; a refused click leaves it armed and the
 * world unchanged.
 */
#include <gtest/gtest.h>

#include "controller/placement_rules.h"
#include "controller/tool_fixtures.h"

namespace molvar::testing {
namespace {

// Each test gets a fresh rig with the four pieces of the floor scene, which is why the counts
// below start from 4.
class Placement : public ::testing::Test {
 protected:
  void moveTo(const Vec3& world) {
    const glm::dvec2 pixel = pixelOf(rig, world);
    // With no pick waiting, the candidate comes from where the pointer ray meets the ground.
    rig.view().nextPick.reset();
    rig.host.input->move(pixel.x, pixel.y);
  }
  // Without a hit the click falls through to the ground, even where a piece stands in the scene.
  void clickAt(const Vec3& world, const std::optional<HitResult>& hit = std::nullopt) {
    const glm::dvec2 pixel = pixelOf(rig, world);
    pressAt(rig, hit, false, PointerButton::left, pixel.x, pixel.y);
  }
  ControllerRig rig{floorScene()};
};

TEST_F(Placement, TheGhostFollowsThePointerOnTheGridAndRestsOnTheFloor) {
  rig->place(Shape::cube, Material::wood);
  EXPECT_EQ(rig->mode(), Mode::build);
  EXPECT_FALSE(rig.view().gizmo);
  moveTo({0.37, 0, 4.1});
  ASSERT_TRUE(rig->buildSession().ghost());
  const Piece& ghost = *rig->buildSession().ghost();
  EXPECT_EQ(ghost.material, Material::wood);
  // On the 0.25 grid, 0.37 goes to 0.25 and 4.1 to 4.0.
  EXPECT_NEAR(ghost.position.x, 0.25, 1e-9);
  EXPECT_NEAR(ghost.position.z, 4.0, 1e-9);
  EXPECT_NEAR(ghost.position.y, ghost.size.y / 2 + kTopLift, 1e-9);
  EXPECT_FALSE(rig->buildSession().collision());
  ASSERT_TRUE(rig.view().ghost);
  EXPECT_FALSE(rig.view().ghostBlocked);

  // Fields left as nullopt keep their setting, so only snapping changes here. The pointer is then
  // moved to the same point again to get an unsnapped candidate.
  rig->configureBuild({.transformMode = std::nullopt, .snap = false, .surface = std::nullopt});
  moveTo({0.37, 0, 4.1});
  EXPECT_NEAR(rig->buildSession().ghost()->position.x, 0.37, 1e-6);
}

TEST_F(Placement, SurfacePlacementRestsOnAPickedTopFaceUnlessSwitchedOff) {
  rig->place(Shape::cube);
  HitResult top = hitOn(*rig, "a");
  top.point.y = 0.91;  // the top face of cube a
  const glm::dvec2 pixel = pixelOf(rig, {-3, 0.91, 0});
  rig.view().nextPick = top;
  rig->updateGhost(pixel.x, pixel.y);
  EXPECT_NEAR(rig->buildSession().ghost()->position.y,
              0.91 + rig->buildSession().ghost()->size.y / 2 + kTopLift, 1e-9);

  rig->configureBuild({.transformMode = std::nullopt, .snap = std::nullopt, .surface = false});
  // The same pixel now gives a height counted from the ground instead of from the face at 0.91.
  rig->updateGhost(pixel.x, pixel.y);
  EXPECT_NEAR(rig->buildSession().ghost()->position.y, rig->buildSession().ghost()->size.y / 2 + kTopLift,
              1e-9);
}

TEST_F(Placement, AboveTheHorizonThePreviewHidesAndAClickPlacesNothing) {
  rig->place(Shape::cube);
  moveTo({0, 0, 4});
  // A valid move has to come first, so that there is an old candidate which the click below could
  // wrongly place.
  const Vec3 kept = rig->buildSession().ghost()->position;
  rig.view().nextPick.reset();
  rig.host.input->move(640, 0);  // the top edge of the view looks over the horizon
  EXPECT_FALSE(rig.view().ghost);
  // Only the preview disappears; the session keeps its last candidate. The click must therefore
  // notice that it has no anchor of its own instead of using the kept position.
  EXPECT_EQ(rig->buildSession().ghost()->position, kept);
  pressAt(rig, std::nullopt, false, PointerButton::left, 640, 0);
  EXPECT_EQ(rig->physics().pieceCount(), 4u);
  // A click into the sky is neither a placement nor an error: it stays armed and raises no alert.
  EXPECT_TRUE(rig->buildSession().placement());
  EXPECT_TRUE(rig.alerts.empty());
}

TEST_F(Placement, AClickPlacesTheCandidateAndSelectsIt) {
  rig->place(Shape::cube);
  clickAt({0, 0, 4});
  ASSERT_EQ(rig->physics().pieceCount(), 5u);
  ASSERT_EQ(rig->selected().size(), 1u);
  const std::string id = rig->selected().ids()[0];
  EXPECT_NEAR((*rig->physics().read(id)).position.z, 4, 1e-6);
  EXPECT_FALSE(rig->buildSession().placement());
  EXPECT_FALSE(rig.view().ghost);
  EXPECT_EQ(rig->pointerTools().tool(), Tool::select);
  // Placing and selecting together make a single undo point.
  EXPECT_EQ(rig->history().undoable().size(), 1u);
  EXPECT_TRUE(rig.view().gizmo);
  // The last status tells of the placement done: the hint and the module's mark follow it.
  ASSERT_FALSE(rig.placingAtStatus.empty());
  EXPECT_FALSE(rig.placingAtStatus.back());
  EXPECT_EQ(rig.statuses.back().selected, std::vector<std::string>{id});
}

TEST_F(Placement, ABlockedCandidateShowsInWarningAndAClickRaisesOverlap) {
  rig->place(Shape::cube);
  // No hit is passed, so the candidate stands on the ground inside cube a and not on its top face.
  clickAt({-3, 0, 0.2});  // onto cube a
  EXPECT_TRUE(rig->buildSession().collision());
  EXPECT_TRUE(rig.view().ghostBlocked);
  EXPECT_EQ(rig.alerts, std::vector<std::string>{"overlap"});
  EXPECT_EQ(rig->physics().pieceCount(), 4u);
  // A refused click must not leave an undo point that would undo nothing.
  EXPECT_TRUE(rig->history().undoable().empty());
  EXPECT_TRUE(rig->buildSession().placement());
}

TEST_F(Placement, ACandidateNearTheHorizonFarOffTheStageIsBlockedAsTooFar) {
  rig->place(Shape::cube);
  // Just under the horizon the ground point lies hundreds of metres away; the world would have put the
  // piece at the stage's edge instead.
  const Vec3 eye = rig.view().rig.camera().position;
  // The step of 600 is level, so dropping y to 0 gives a ground point 600 away from below the eye:
  // about -330 in x and -501 in z, added to the eye's own position. This is far beyond the stage's
  // 220.
  const Vec3 far = eye + glm::normalize(Vec3(-10.2, 0, -15.5)) * 600.0;
  clickAt({far.x, 0, far.z});
  EXPECT_TRUE(rig->buildSession().collision());
  EXPECT_EQ(rig.alerts, std::vector<std::string>{"tooFar"});
  EXPECT_EQ(rig->physics().pieceCount(), 4u);
}

TEST_F(Placement, AFullWorldRaisesTheLimit) {
  SceneDocument full = floorScene();
  // The floor scene's own pieces count towards the limit, so the loop watches the total and not i.
  // Rows hold 20 cubes at 1.5 apart, beginning at x = -20 and z = 10.
  for (int i = 0; full.pieces.size() < pieceLimit; ++i) {
    full.pieces.push_back(
        testPiece(Shape::cube, {-20.0 + (i % 20) * 1.5, 0.46, 10.0 + (i / 20) * 1.5}, numberedId("f", i)));
  }
  rig->load(full);
  rig->place(Shape::cube);
  EXPECT_EQ(rig->mode(), Mode::build);
  // In a full world place() still switches to build mode, but it raises the alert at once and does
  // not arm.
  EXPECT_FALSE(rig->buildSession().placement());
  EXPECT_EQ(rig.alerts, std::vector<std::string>{"limit"});

  // Armed one short of the limit, then filled from elsewhere: the click says why it cannot place.
  ControllerProbe::world(*rig).remove("f0");
  // Drops the alert of the first attempt, so the last check sees only what the click raises.
  rig.alerts.clear();
  rig->place(Shape::cube);
  ASSERT_TRUE(rig->buildSession().placement());
  // Takes the spot f0 left free, which fills the world again behind the armed placement.
  ControllerProbe::world(*rig).add(testPiece(Shape::cube, {-20, 0.46, 10}, "again"));
  // The filling starts at z = 10, so this spot is free and the limit is the only reason to refuse.
  clickAt({0, 0, 4});
  EXPECT_EQ(rig.alerts, std::vector<std::string>{"limit"});
}

TEST_F(Placement, CancellingDisarmsAndHidesThePreview) {
  rig->place(Shape::cube);
  // Gives the cancel a visible ghost to remove; without it the last two checks would prove little.
  moveTo({0, 0, 4});
  rig->cancelPlacement();
  EXPECT_FALSE(rig->buildSession().placement());
  EXPECT_FALSE(rig->buildSession().ghost());
  EXPECT_FALSE(rig.view().ghost);
}

TEST_F(Placement, AStructureGoesToTheFirstFreeOffsetWithItsBonds) {
  rig->addStructure(Structure::tower);
  const StructureParts tower = makeStructure(Structure::tower);
  ASSERT_EQ(rig->physics().pieceCount(), 4 + tower.pieces.size());
  EXPECT_EQ(rig->physics().bonds().size(), tower.bonds.size());
  // Only one piece of the tower is selected, and the position check below expects it to be the
  // tower's first.
  ASSERT_EQ(rig->selected().size(), 1u);
  EXPECT_EQ(rig->history().undoable().size(), 1u);
  // The floor scene's cubes stand at the centre, so the tower went to +x.
  const Piece first = *rig->physics().read(rig->selected().ids()[0]);
  EXPECT_NEAR(first.position.x, tower.pieces[0].position.x + kStructureOffsets[1].x, 1e-6);
}

TEST_F(Placement, AStructureWithEveryOffsetBlockedRaisesOverlap) {
  SceneDocument crowded = floorScene();
  for (const Vec3& offset : kStructureOffsets) {
    for (const Piece& piece : makeStructure(Structure::tower, offset).pieces) crowded.pieces.push_back(piece);
  }
  rig->load(crowded);
  // Both counts are read after the load, so the comparison covers only what addStructure() does.
  const std::size_t before = rig->physics().pieceCount();
  const std::size_t points = rig->history().undoable().size();  // the load's own, holding the replaced scene
  rig->addStructure(Structure::tower);
  EXPECT_EQ(rig.alerts, std::vector<std::string>{"overlap"});
  EXPECT_EQ(rig->physics().pieceCount(), before);
  // A structure that finds no place must add neither pieces nor an undo point.
  EXPECT_EQ(rig->history().undoable().size(), points);
}

}  // namespace
}  // namespace molvar::testing
