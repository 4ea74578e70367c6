/*
 * Feeds a FrameLoop hand-made timestamps in milliseconds and checks the time, rate and interval
 * books it keeps, so no real clock is involved. State carries from one call to the next: elapsed()
 * measures from the timestamp it took last, due() depends on what drawn() recorded, and
 * slowEnded() hands back a rate once for each slow motion started. For that reason each test
 * builds its own loop, and the order of calls inside a test matters. Timestamps go in as
 * milliseconds, while elapsed() and drawn() return seconds.
 */
#include "controller/frame_loop.h"

#include <gtest/gtest.h>

#include <optional>

namespace molvar {
namespace {

TEST(FrameLoopBooks, ElapsedTimeIsNeverNegativeAndStartsAgainAfterIdling) {
  FrameLoop loop;
  EXPECT_EQ(loop.elapsed(1000), 0);  // the first frame
  EXPECT_DOUBLE_EQ(loop.elapsed(1250), 0.25);
  EXPECT_EQ(loop.elapsed(1200), 0);  // a timestamp behind the last one
  // The backward timestamp became the new base: 1300 - 1200 is 0.1 s, where 1250 as the base would
  // give 0.05.
  EXPECT_DOUBLE_EQ(loop.elapsed(1300), 0.1);
  loop.idle();
  EXPECT_EQ(loop.elapsed(5000), 0);
}

TEST(FrameLoopBooks, TheCapSkipsEarlyFramesAndStartsAfreshAfterAStall) {
  struct Case {
    const char* name;
    int fps;
    double at;  // the frame after one drawn at 1000 ms
    bool due;
  };
  // At 30 fps the interval is 33.3 ms, so 17 ms is too early, while 32 ms passes although 1.3 ms
  // short. At 60 fps the interval is 16.7 ms and 17 ms is enough.
  const Case cases[] = {
      {"no cap draws every frame", 0, 1001, true},
      {"too early for 30 fps", 30, 1017, false},
      {"within the timestamps' slack", 30, 1032, true},
      {"on time", 60, 1017, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FrameLoop loop;
    ASSERT_TRUE(loop.due(1000, c.fps));
    loop.drawn(1000);
    EXPECT_EQ(loop.due(c.at, c.fps), c.due);
  }
  FrameLoop loop;
  loop.due(1000, 30);
  loop.drawn(1000);
  ASSERT_TRUE(loop.due(3000, 30));  // a two-second stall
  loop.drawn(3000);
  EXPECT_FALSE(loop.due(3020, 30));  // no burst to catch up
  EXPECT_TRUE(loop.due(3034, 30));
}

TEST(FrameLoopBooks, ADrawnFrameCountsAtMostATenthOfASecondButTheRateShowsWhatWasDrawn) {
  FrameLoop loop;
  EXPECT_EQ(loop.drawn(1000), 0);
  EXPECT_DOUBLE_EQ(loop.drawn(1500), kLongestDrawnFrame);
  // The rate uses the real gap of 0.5 s, so it is 2, even though the time returned for the same
  // frame was capped.
  EXPECT_DOUBLE_EQ(loop.smoothFps(), 2);
  EXPECT_EQ(loop.drawnFrames(), 2);
}

TEST(FrameLoopBooks, StatusAndOverlayComeAtTheirOwnIntervals) {
  FrameLoop loop;
  // An interval exactly reached is enough here, unlike for debugDue(). The refused call that
  // follows does not move the base.
  EXPECT_TRUE(loop.statusDue(kStatusInterval));
  EXPECT_FALSE(loop.statusDue(2 * kStatusInterval - 1));
  EXPECT_TRUE(loop.statusDue(2 * kStatusInterval));
  EXPECT_TRUE(loop.debugDue(kDebugInterval + 1));
  EXPECT_FALSE(loop.debugDue(2 * kDebugInterval + 1));  // strictly more than the interval
  EXPECT_TRUE(loop.debugDue(2 * kDebugInterval + 2));
}

TEST(FrameLoopBooks, ThePaceIsJudgedOverWholeWindows) {
  FrameLoop loop;
  loop.keepPace(0.5, 0.1, 1);
  EXPECT_FALSE(loop.behind());  // half a window says nothing yet
  EXPECT_EQ(loop.realRate(), 1);
  // The two halves complete a window of one second in which 0.2 s was simulated, hence a real rate
  // of 0.2 against the 1 asked for.
  loop.keepPace(0.5, 0.1, 1);
  EXPECT_TRUE(loop.behind());
  EXPECT_DOUBLE_EQ(loop.realRate(), 0.2);
  loop.holdPace();
  EXPECT_FALSE(loop.behind());
  loop.keepPace(1, 1.9, 2);  // 95 % of the asked rate is kept
  EXPECT_FALSE(loop.behind());
}

TEST(FrameLoopBooks, SlowMotionRunsItsTimeOnceAndGivesBackTheRateItFound) {
  FrameLoop loop;
  EXPECT_FALSE(loop.startSlow(0, 0.5));  // already slower than real time
  ASSERT_TRUE(loop.startSlow(1000, 2));
  EXPECT_EQ(loop.slowUntil(), 1000 + kAutoSlowDuration);
  EXPECT_FALSE(loop.startSlow(1500, 1));  // one runs
  EXPECT_EQ(loop.slowEnded(1000 + kAutoSlowDuration - 1), std::nullopt);
  // The value is the rate passed to the accepted start, not the 1 of the refused one.
  EXPECT_EQ(loop.slowEnded(1000 + kAutoSlowDuration), 2);
  EXPECT_EQ(loop.slowEnded(9000), std::nullopt);
  ASSERT_TRUE(loop.startSlow(9000, 1));
  loop.cancelSlow();
  EXPECT_EQ(loop.slowEnded(20000), std::nullopt);
}

}  // namespace
}  // namespace molvar
