// Recording the replay, showing its frames, playing them back and returning to live.
#include <gtest/gtest.h>

#include "controller/controller_fixtures.h"

namespace molvar::testing {
namespace {

// A rig that has played the test scene for `frames` display frames at 60 Hz.
struct PlayedRig : ControllerRig {
  // The first display frame counts no elapsed time, so n frames simulate n - 1 steps: 61 frames
  // make one second.
  explicit PlayedRig(int played, SceneDocument document = testScene()) : ControllerRig(document) {
    controller->play(true);
    frames(played);
  }
};

TEST(Replay, RecordsAtLeast95MillisecondsOfSimulatedTimeApart) {
  PlayedRig rig(61);  // one simulated second
  const auto& replay = rig->replay();
  // Five steps of 1/60 s are 0.083 s, short of the spacing, so a frame is recorded every sixth
  // step, 0.1 s apart. One second therefore holds about ten.
  ASSERT_GE(replay.size(), 9u);
  ASSERT_LE(replay.size(), 10u);
  for (std::size_t i = 1; i < replay.size(); ++i) {
    EXPECT_GE(replay[i].time - replay[i - 1].time, 0.095 - 1e-9);
  }
  EXPECT_EQ(replay.front().pieces.size(), 3u);
}

TEST(Replay, NothingIsRecordedWhilePausedOrWhileAFrameIsShown) {
  PlayedRig rig(31);
  const std::size_t recorded = rig->replay().size();
  rig->play(false);
  rig.frames(30);
  EXPECT_EQ(rig->replay().size(), recorded);
  rig->seek(0);
  rig.frames(30);
  EXPECT_EQ(rig->replay().size(), recorded);
}

TEST(Replay, FramesTheCapSkipsRecordNothing) {
  Preferences prefs = defaultPreferences();
  prefs.fps = 30;
  ControllerRig rig(testScene(), prefs);
  rig->play(true);
  rig.frames(61);
  // Recording happens on drawn frames only: every second display frame, 1/30 s of simulation apart, so
  // the spacing of 0.095 s lands on every third drawn frame (0.1 s).
  ASSERT_GE(rig->replay().size(), 2u);
  for (std::size_t i = 1; i < rig->replay().size(); ++i) {
    EXPECT_NEAR(rig->replay()[i].time - rig->replay()[i - 1].time, 0.1, 1e-9);
  }
}

TEST(Replay, HoldsTheLatest81Frames) {
  // Ten seconds would give about 100 frames. The 81 kept ones span 80 gaps of 0.1 s, or 8 s, so
  // the oldest lies near 1.9 s.
  PlayedRig rig(600);
  ASSERT_EQ(rig->replay().size(), 81u);
  EXPECT_GT(rig->replay().front().time, 1.5);
}

TEST(Replay, SeekShowsAFrameAndFreezesThePhysics) {
  PlayedRig rig(61);
  const long long steps = rig->physics().steps();
  rig->seek(2.5);  // halves round up
  EXPECT_EQ(rig->replayIndex(), 3);
  EXPECT_FALSE(rig->physics().settings().playing);
  // While a frame is shown, the status carries that frame's time, not the time of the frozen
  // physics.
  EXPECT_DOUBLE_EQ(rig.statuses.back().time, rig->replay()[3].time);
  const Piece& shown = rig->replay()[3].pieces[2];
  EXPECT_EQ(rig.view().meshes[shown.id].placement.position, shown.position);
  // The loop keeps running here; it must neither step the world nor put the live poses back on the
  // meshes.
  rig.frames(30);
  EXPECT_EQ(rig->physics().steps(), steps);
  EXPECT_EQ(rig.view().meshes[shown.id].placement.position, shown.position);

  // An index past the end is held at the last frame, while a negative one returns to the live
  // scene.
  rig->seek(1000);
  EXPECT_EQ(rig->replayIndex(), static_cast<int>(rig->replay().size()) - 1);
  rig->seek(-1);
  EXPECT_EQ(rig->replayIndex(), -1);
  EXPECT_EQ(rig.statuses.back().replay, -1);
}

TEST(Replay, PlayWhileAFrameIsShownResumesFromTheLiveState) {
  PlayedRig rig(61);
  const Vec3 live = rig->physics().poseOf("b")->pose.pos;
  rig->seek(0);
  // Unlike resumeFromFrame, play drops the shown frame and goes on from the live bodies, which
  // seeking never moved. No display frame runs before the check, so the pose must match exactly.
  rig->play(true);
  EXPECT_EQ(rig->replayIndex(), -1);
  EXPECT_EQ(rig->physics().poseOf("b")->pose.pos, live);
  EXPECT_EQ(rig.view().meshes.size(), 3u);
}

SceneDocument withBreakableCube() {
  SceneDocument document = testScene();
  document.pieces.push_back(testPiece(Shape::cube, {5, 0.46, 5}, "c"));
  return document;
}

TEST(Replay, APieceGoneSinceShowsInItsFrameAndGoesAgainOnExit) {
  PlayedRig rig(31, withBreakableCube());
  // Splitting through the world directly fixes the moment of the break: frame 0 was recorded
  // before it and still holds the whole cube.
  ASSERT_TRUE(ControllerProbe::world(*rig).split("c", 1000, {0, -1, 0}, Vec3{5, 0.46, 5}));
  rig.frames(20);
  rig->seek(0);
  ASSERT_TRUE(rig.view().meshes.contains("c"));
  EXPECT_FALSE(rig.view().meshes["c"].shard);
  // The shards exist in the live world at this point, so they have to be hidden while the older
  // frame is shown.
  for (const auto& [id, mesh] : rig.view().meshes) EXPECT_FALSE(mesh.piece.fragment.has_value()) << id;
  rig->replayExit();
  EXPECT_FALSE(rig.view().meshes.contains("c"));
  EXPECT_EQ(rig.view().meshes.size(), rig->physics().pieceCount());
  EXPECT_EQ(rig->liveVisuals().size(), rig->physics().pieceCount());
}

TEST(Replay, ClearedShardsShowInTheirFramesWithTheirShardGeometry) {
  // Only one display frame runs before the split, so nearly all of the recording shows the cube in
  // pieces.
  PlayedRig rig(1, withBreakableCube());
  ASSERT_TRUE(ControllerProbe::world(*rig).split("c", 1000, {0, -1, 0}, Vec3{5, 0.46, 5}));
  rig.frames(30);
  rig->clearDebris();
  // The index is held at the newest frame, recorded before the debris was cleared. Its shards no
  // longer have bodies, so their meshes must come from the frame itself.
  rig->seek(1000);
  int shards = 0;
  for (const auto& [id, mesh] : rig.view().meshes) shards += mesh.shard && mesh.piece.fragment ? 1 : 0;
  EXPECT_GE(shards, 2);
  rig->seek(-1);
  // The cube is gone and its shards are cleared, which leaves the three pieces of the test scene.
  EXPECT_EQ(rig.view().meshes.size(), 3u);
}

// A piece rebuilt with other geometry since a frame was recorded must show as it was then.
TEST(Replay, AFrameDrawsItsOwnGeometryWhereTheLivePieceChanged) {
  PlayedRig rig(31);
  Piece grown = (*rig->physics().read("b"));
  grown.size = {2, 2, 2};
  grown.material = Material::wood;
  // The new piece takes the same id, so finding a mesh by id alone would show the grown wooden
  // piece in the old frame.
  ControllerProbe::world(*rig).remove("b");
  ControllerProbe::world(*rig).add(grown);
  rig->seek(0);
  ASSERT_TRUE(rig.view().meshes.contains("b"));
  EXPECT_EQ(rig.view().meshes["b"].piece.size, Vec3(1, 1, 1) * testScene().pieces[2].size.x);
  EXPECT_EQ(rig.view().meshes["b"].piece.material, testScene().pieces[2].material);
  rig->replayExit();
  EXPECT_EQ(rig.view().meshes["b"].piece.size, Vec3(2, 2, 2));
}

TEST(Replay, PlaybackRunsInRealTimeStopsAtTheEndAndResumesWherePaused) {
  PlayedRig rig(61);
  const int last = static_cast<int>(rig->replay().size()) - 1;
  rig->toggleReplay();
  EXPECT_TRUE(rig->recorder().playing());
  EXPECT_EQ(rig->replayIndex(), 0);
  rig.frames(12);  // 0.2 s
  const int reached = rig->replayIndex();
  // At 0.1 s a frame, 0.2 s reaches about frame 2. The loose bounds only require that playback has
  // moved and not yet ended.
  EXPECT_GE(reached, 1);
  EXPECT_LT(reached, last);
  rig->toggleReplay();
  EXPECT_FALSE(rig->recorder().playing());
  rig.frames(10);
  EXPECT_EQ(rig->replayIndex(), reached);
  rig->toggleReplay();
  EXPECT_EQ(rig->replayIndex(), reached);
  // Two seconds outlast the one-second recording, so playback reaches the last frame and stops by
  // itself.
  rig.frames(120);
  EXPECT_EQ(rig->replayIndex(), last);
  EXPECT_FALSE(rig->recorder().playing());
  rig->toggleReplay();  // from the last frame it starts over
  EXPECT_EQ(rig->replayIndex(), 0);
  EXPECT_TRUE(rig->recorder().playing());
}

TEST(Replay, OneFrameIsNotEnoughToPlay) {
  // Seven display frames are six steps, 0.1 s, which is enough for one recording but not for a
  // second.
  PlayedRig rig(7);
  ASSERT_EQ(rig->replay().size(), 1u);
  rig->toggleReplay();
  EXPECT_FALSE(rig->recorder().playing());
  EXPECT_EQ(rig->replayIndex(), -1);
}

}  // namespace
}  // namespace molvar::testing
