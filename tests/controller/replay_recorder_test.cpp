/*
 * Checks the bounded list of frames, the recording clock and the playback clock, using hand-made
 * frames instead of a simulated scene. A helper records frames at a fixed spacing, then the tests
 * show, play or resume them and read back a frame index, where -1 stands for the live scene.
 * Elapsed time is passed in by the caller, so no test waits on a real clock.
 */
#include "controller/replay_recorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace molvar {
namespace {

constexpr double kSpacing = 0.1;
constexpr double kStepLimit = 0.12;

// A recorder with frames at 0, 0.1, 0.2 … seconds of simulated time.
ReplayRecorder recorded(int frames, std::size_t capacity = 8) {
  ReplayRecorder recorder(capacity, kSpacing, kStepLimit);
  // The step count grows by six a frame, so frame 2 carries time 0.2 and step 12.
  for (int i = 0; i < frames; ++i) recorder.record(i * kSpacing, {}, i * 6, {});
  return recorder;
}

TEST(ReplayRecorder, KeepsTheNewestFramesWithinItsCapacityAndSharesUnchangedBonds) {
  ReplayRecorder recorder = recorded(5, 3);
  ASSERT_EQ(recorder.frames().size(), 3u);
  // Five frames into a capacity of three push out those at 0 and 0.1, leaving 0.2 as the oldest.
  EXPECT_DOUBLE_EQ(recorder.frames().front().time, 2 * kSpacing);
  // This compares the pointers, not the lists behind them: equal bonds must not be stored twice.
  EXPECT_EQ(recorder.frames()[1].bonds, recorder.frames()[2].bonds);
  recorder.record(0.5, {}, 30, {Bond{"a", "b", 1}});
  EXPECT_NE(recorder.frames().back().bonds, recorder.frames()[recorder.frames().size() - 2].bonds);
  EXPECT_EQ(recorder.frames().back().bonds->size(), 1u);
  EXPECT_DOUBLE_EQ(recorder.recordingTime(), 0.5);
}

TEST(ReplayRecorder, AFrameIsDueOneSpacingAfterTheLastAndAClockThatWentBackStartsAfresh) {
  ReplayRecorder recorder = recorded(2);
  // The last frame is at 0.1, so 0.15 is too early and 0.2 is exactly one spacing later.
  EXPECT_FALSE(recorder.due(kSpacing * 1.5));
  EXPECT_TRUE(recorder.due(kSpacing * 2));
  recorder.followClock(0.05);  // a world rewound behind the last frame
  EXPECT_DOUBLE_EQ(recorder.recordingTime(), 0);
}

TEST(ReplayRecorder, AnIndexNamesTheNearestFrameOrTheLiveScene) {
  const ReplayRecorder recorder = recorded(4);
  struct Case {
    const char* name;
    double index;
    int frame;
  };
  const Case cases[] = {
      {"a whole index", 2, 2},
      {"rounded to the nearest", 1.5, 2},
      {"below the frames is the live scene", -3, -1},
      {"past the frames is the last", 40, 3},
      {"no number is the live scene", std::nan(""), -1},
      {"an infinite index is the last", std::numeric_limits<double>::infinity(), 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(recorder.frameAt(c.index), c.frame);
  }
}

TEST(ReplayRecorder, PlaybackAdvancesOnRealTimeByAtMostTheStepLimit) {
  ReplayRecorder recorder = recorded(4);
  recorder.show(0);
  recorder.start();
  EXPECT_TRUE(recorder.playing());
  // Playback shows the last frame reached, not the nearest as frameAt does: 0.05 s gives frame 0,
  // 0.17 s frame 1, 0.29 s frame 2, and 0.41 s is past the end and stays on frame 3.
  EXPECT_EQ(recorder.advance(0.05), 0);
  EXPECT_EQ(recorder.advance(5), 1);  // held at the step limit: 0.17 s
  EXPECT_EQ(recorder.advance(1), 2);
  EXPECT_EQ(recorder.advance(1), 3);
  EXPECT_EQ(recorder.advance(1), 3);
}

TEST(ReplayRecorder, ResumingDropsTheFramesAfterTheShownOne) {
  ReplayRecorder recorder = recorded(5);
  EXPECT_FALSE(recorder.resumeShown());
  recorder.show(2);
  const auto frame = recorder.resumeShown();
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->steps, 12);
  EXPECT_EQ(recorder.frames().size(), 3u);
  EXPECT_DOUBLE_EQ(recorder.recordingTime(), 2 * kSpacing);
}

TEST(ReplayRecorder, WithoutFramesPlaybackStops) {
  ReplayRecorder recorder(8, kSpacing, kStepLimit);
  recorder.start();
  EXPECT_EQ(recorder.advance(0.1), -1);
  EXPECT_FALSE(recorder.playing());
}

}  // namespace
}  // namespace molvar
