/*
 * Exercises the build session by itself, with no controller or viewport. Three separate pieces of
 * state are covered: the armed placement with its ghost, the transform settings, and the start of
 * a drag kept for a later commit.
 */
#include "controller/build_session.h"

#include <gtest/gtest.h>

#include "scene/pieces.h"

namespace molvar {
namespace {

TEST(BuildSessionState, ArmingProposingAndDisarmingAPlacement) {
  BuildSession session;
  EXPECT_FALSE(session.placement());
  session.arm(Shape::cube, makePiece(Shape::cube, {0, 0, 0}));
  ASSERT_EQ(session.placement(), Shape::cube);
  ASSERT_TRUE(session.ghost());
  Piece moved = *session.ghost();
  moved.position = {2, 0.5, 1};
  // Replaces the ghost as a whole and records the flag that collision() then reports.
  session.propose(moved, true);
  EXPECT_EQ(session.ghost()->position, Vec3(2, 0.5, 1));
  EXPECT_TRUE(session.collision());
  session.disarm();
  EXPECT_FALSE(session.placement());
  EXPECT_FALSE(session.ghost());
}

TEST(BuildSessionState, SettingsChangeOnlyWhatIsGiven) {
  BuildSession session;
  BuildSettings rotate;
  rotate.transformMode = GizmoMode::rotate;
  session.configure(rotate);
  EXPECT_EQ(session.transformMode(), GizmoMode::rotate);
  // Neither snap nor surface was given, so both still hold their starting value, which is on.
  EXPECT_TRUE(session.snap());
  EXPECT_TRUE(session.surface());
  BuildSettings loose;
  loose.snap = false;
  loose.surface = false;
  session.configure(loose);
  EXPECT_EQ(session.transformMode(), GizmoMode::rotate);
  EXPECT_FALSE(session.snap());
  EXPECT_FALSE(session.surface());
}

// The release of a drag and the commit of its edit are apart: the edit is committed once, after the drag.
TEST(BuildSessionState, ADragsStartIsTakenOnceAfterTheDragEnds) {
  BuildSession session;
  EditStart start;
  start.center = {1, 1, 1};
  start.objects.push_back(makePiece(Shape::cube, {1, 1, 1}));
  session.startDrag(start);
  EXPECT_TRUE(session.transforming());
  session.stopDrag();
  EXPECT_FALSE(session.transforming());
  // Stopping the drag ends the transforming state but keeps its start, which waits here for the
  // commit.
  ASSERT_TRUE(session.edit());
  const std::optional<EditStart> taken = session.takeEdit();
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->objects.size(), 1u);
  EXPECT_FALSE(session.edit());
  // Taking empties the session, so a second take yields nothing and the same drag can't be
  // committed twice.
  EXPECT_FALSE(session.takeEdit());
}

}  // namespace
}  // namespace molvar
