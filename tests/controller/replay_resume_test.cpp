// Resuming the live scene from a replayed moment.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "controller/controller_fixtures.h"

namespace molvar::testing {
namespace {

double distance(const Vec3& a, const Vec3& b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

// Returns null if the frame lacks the piece. The pointer leads into the frame, so it is valid only
// as long as that frame's list of pieces.
const Piece* pieceIn(const ReplayFrame& frame, const std::string& id) {
  for (const Piece& piece : frame.pieces) {
    if (piece.id == id) return &piece;
  }
  return nullptr;
}

struct Motion {
  const char* name;
  Vec3 position;
  Vec3 linear;
  Vec3 angular;
};

// A piece thrown through the air, and a ball rolling along the slab.
SceneDocument motionScene(const Motion& motion) {
  SceneDocument document = testScene();
  Piece ball = testPiece(Shape::sphere, motion.position, "ball");
  ball.linear = motion.linear;
  ball.angular = motion.angular;
  // The ball must survive its landing as one piece, because the frames are compared through the id
  // "ball".
  ball.breakable = false;
  document.pieces.push_back(ball);
  return document;
}

TEST(ReplayResume, AMovingPieceFollowsItsRecordedFramesAfterAResume) {
  // The rolling case turns at 2.4 and moves at 1.2, which at a radius of 0.5 is rolling without
  // slipping. It tests steady contact with the slab, where free flight tests gravity and spin.
  const Motion motions[] = {
      {"free flight", {-20, 30, 0}, {3, 4, 1}, {1, 2, 0.5}},
      {"rolling", {-1.5, 0.5 + 0.5, 1.2}, {1.2, 0, 0}, {0, 0, -2.4}},
  };
  for (const Motion& motion : motions) {
    SCOPED_TRACE(motion.name);
    ControllerRig rig(motionScene(motion));
    ASSERT_TRUE(rig->physics().contains("ball"));
    rig->play(true);
    rig.frames(150);  // 2.5 s: about 26 frames
    // This has to be a copy: resuming cuts the recorder's own list back to six frames and then
    // records new ones over the same stretch of time. The map below points into this copy.
    const std::vector<ReplayFrame> recorded = rig->replay();
    ASSERT_GE(recorded.size(), 20u);
    const std::size_t from = 5;
    rig->seek(static_cast<double>(from));
    rig->resumeFromFrame();
    EXPECT_TRUE(rig->physics().settings().playing);
    EXPECT_EQ(rig->replayIndex(), -1);
    EXPECT_DOUBLE_EQ(rig->physics().time(), recorded[from].time);
    EXPECT_EQ(rig->physics().steps(), recorded[from].steps);
    // Frames 0 to 5 stay, the resumed one included.
    EXPECT_EQ(rig->replay().size(), from + 1);
    rig.frames(60);

    // Frames are matched by step count rather than by index, so a recording that falls on other
    // steps after the resume is never compared with the wrong moment.
    std::map<long long, const ReplayFrame*> byStep;
    for (const ReplayFrame& frame : recorded) byStep[frame.steps] = &frame;
    int compared = 0;
    for (const ReplayFrame& frame : rig->replay()) {
      // Frames up to the resumed one were kept from the first run, so comparing them would prove
      // nothing.
      if (frame.steps <= recorded[from].steps) continue;
      const auto original = byStep.find(frame.steps);
      if (original == byStep.end()) continue;
      const Piece* now = pieceIn(frame, "ball");
      const Piece* then = pieceIn(*original->second, "ball");
      ASSERT_TRUE(now && then);
      EXPECT_LT(distance(now->position, then->position), 0.001) << "at step " << frame.steps;
      ++compared;
    }
    // Sixty display frames are about one second, or some ten recordings. Without this minimum the
    // test would pass even if no steps matched.
    EXPECT_GE(compared, 8);
  }
}

TEST(ReplayResume, BringsBackTheBondsOfTheMomentWithAnUndoPointFirst) {
  ControllerRig rig(testScene());
  rig->play(true);
  rig.frames(40);
  // The bond goes halfway through, so the replay holds frames from both before and after the
  // change.
  ControllerProbe::world(*rig).releaseBonds("a");
  rig.frames(40);
  ASSERT_TRUE(rig->physics().bonds().empty());
  const auto& replay = rig->replay();
  ASSERT_GE(replay.size(), 6u);
  // Frames share one list of bonds until the bonds change.
  EXPECT_EQ(replay[0].bonds, replay[1].bonds);
  EXPECT_NE(replay.front().bonds, replay.back().bonds);
  EXPECT_TRUE(replay.back().bonds->empty());

  const std::size_t history = rig->history().undoable().size();
  rig->seek(1);
  rig->resumeFromFrame();
  EXPECT_EQ(rig->history().undoable().size(), history + 1);
  // The undo point is the live scene as it was just before the resume, already without its bond.
  // That is why the undo below ends with no bonds again.
  EXPECT_TRUE(rig->history().undoable().back().bonds.empty());
  ASSERT_EQ(rig->physics().bonds().size(), 1u);
  EXPECT_EQ(rig->physics().bonds()[0], (Bond{"slab", "a", 5}));
  EXPECT_EQ(rig.view().meshes.size(), 3u);

  rig->undo();
  EXPECT_TRUE(rig->physics().bonds().empty());
}

TEST(ReplayResume, DoesNothingWhileTheLiveSceneIsShown) {
  ControllerRig rig(testScene());
  rig->play(true);
  rig.frames(30);
  const std::size_t frames = rig->replay().size();
  const double time = rig->physics().time();
  // No frame was sought, so there is nothing to resume from: the frames and the clock stay, and no
  // undo point is added.
  rig->resumeFromFrame();
  EXPECT_EQ(rig->replay().size(), frames);
  EXPECT_DOUBLE_EQ(rig->physics().time(), time);
  EXPECT_TRUE(rig->history().undoable().empty());
}

}  // namespace
}  // namespace molvar::testing
