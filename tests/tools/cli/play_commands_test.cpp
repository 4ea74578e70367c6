// molvar-cli play: the real controller driven headless by a user's script of operations.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include "support/cli_runner.h"

namespace molvar {
namespace {

using testing::runCli;

// Runs the play command on a file of the intro scene. The tests pass operations as "FRAME words",
// read the JSON that the run prints, and look at skipped_ before they trust that JSON.
class CliPlay : public testing::CliFolderTest {
 protected:
  void SetUp() override {
    CliFolderTest::SetUp();
    std::string text;
    file_ = scenarioFile("intro", &text);
    // Index 29 counts from zero, so this is the thirtieth piece. If the scene had fewer pieces,
    // the lookup would give null and its conversion to a string would throw, failing the set-up
    // rather than aiming strikes at nothing.
    topBlock_ = nlohmann::json::parse(text)["pieces"][29]["id"];
  }

  // A small, quick drawing surface; the pictures need not show much.
  std::vector<std::string> play(const std::vector<std::string>& extra) const {
    std::vector<std::string> arguments{"play", file_, "--size", "96", "54", "--quality", "economy"};
    // The extra words go behind the fixed ones, so each test adds whole options and the scene file
    // keeps its place right after the command.
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return arguments;
  }

  // Gives the parsed output of a run that is expected to draw. Callers check skipped_ straight
  // afterwards, because a skipped run has no status worth reading.
  nlohmann::json played(const std::vector<std::string>& extra) { return ranDrawn(play(extra)); }

  std::string file_;
  std::string topBlock_;
};

TEST_F(CliPlay, RefusesABadOperationArgumentOrFileWithNothingOnStandardOutput) {
  struct Case {
    const char* name;
    std::vector<std::string> extra;
    std::string message;
  };
  // Each message is a part of the expected error text. The two frame cases show the range: --do
  // takes frames 1 to one past the last, so --frames 5 allows 6 and refuses 7, and the run without
  // --frames allows 61.
  const std::vector<Case> cases{
      {"an unknown operation", {"--do", "1 explode"}, "unknown operation 'explode'"},
      {"a rate that is no number", {"--do", "1 setRate fast"}, "is not a finite number"},
      {"an unknown mode", {"--do", "1 setMode flying"}, "'flying' is not one of"},
      {"too many words", {"--do", "1 undo now"}, "usage undo"},
      {"frame zero", {"--do", "0 play"}, "--do frame is not a whole number from 1 to 61"},
      {"a frame past the end", {"--frames", "5", "--do", "7 play"}, "from 1 to 6"},
      {"a missing scene file", {"--do", "1 load /nonexistent.molvar.json"}, "was refused"},
      {"an unknown preference", {"--do", "1 prefs colour red"}, "'colour' is not a Preferences field"},
      {"a frame limit not offered", {"--do", "1 prefs fps 45"}, "'45' is not allowed for fps"},
      // Deeper than any reader of untrusted JSON takes: refused as a word, not parsed into a stack overflow.
      {"a value nested 60000 deep",
       {"--do", std::string("1 prefs master ").append(60000, '[').append(60000, ']')},
       "'[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[...' is not allowed for master"},
      {"an unknown action verb", {"--do", "1 act explode x"}, "unknown verb 'explode'"},
      {"a strike on a missing piece",
       {"--do", "2 act hit nothing 1 0 -1 0"},
       "--do '2 act hit nothing 1 0 -1 0': action 'hit nothing 1 0 -1 0': no piece 'nothing'"},
      {"a capture scale but no picture", {"--scale", "2"}, "--scale needs --out PNG"},
      {"a capture scale of three",
       {"--out", "x.png", "--scale", "3"},
       "scale is not a whole number from 1 to 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto run = runCli(play(c.extra));
    // The skip comes before the status check, so a machine that cannot draw is not reported as
    // giving the wrong exit status.
    MOLVAR_SKIP_WITHOUT_GL(run);
    EXPECT_EQ(run.status, 2);
    // A refusal leaves standard output empty, so a script that reads JSON from it is not handed
    // half a result.
    EXPECT_TRUE(run.out.empty()) << run.out;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
}

// The strike falls on frame 20 of 90, after autoSlow and play were both set on frame 1, so the
// scene is already running when the block breaks and 70 frames remain to look at the slowed state.
TEST_F(CliPlay, AStrikeBreaksTheTopBlockAndSlowsTheSceneDownForAWhile) {
  const auto json = played({"--frames", "90", "--do", "1 prefs autoSlow true", "--do", "1 play", "--do",
                            "20 act hit " + topBlock_ + " 1 0 -1 0", "--do", "21 setCamera debris"});
  if (skipped_) GTEST_SKIP();
  const auto& status = json["status"];
  EXPECT_GT(status["debris"].get<int>(), 0);
  // The intro scene starts with 35 pieces. A broken block turns into several, so the count has to
  // rise above that.
  EXPECT_GT(status["objects"].get<int>(), 35);
  // A quarter is exact in binary, so plain equality is enough here.
  EXPECT_EQ(status["rate"], 0.25);  // 70 frames after the break: well within 2100 ms
  EXPECT_EQ(status["camera"], "debris");
  EXPECT_TRUE(status["playing"].get<bool>());
  EXPECT_EQ(json["frames"], 90);
  EXPECT_TRUE(json["alerts"].empty());
}

// The seek is placed on frame 61 of a 60-frame run, the one position after the last frame, so all
// the recording is done before it jumps back.
TEST_F(CliPlay, SeekingShowsARecordedFrameAndPausesTheScene) {
  const auto json = played({"--frames", "60", "--do", "1 play", "--do", "61 seek 3"});
  if (skipped_) GTEST_SKIP();
  const auto& status = json["status"];
  EXPECT_EQ(status["replay"], 3);
  EXPECT_GE(status["rewindable"].get<int>(), 6);
  EXPECT_FALSE(status["playing"].get<bool>());
  // Index 3 is the fourth recording. With one taken each 0.1 s it lies at 4 * 0.1 = 0.4 s, and the
  // slack of 0.03 s covers recordings that fall on the nearest step.
  EXPECT_NEAR(status["time"].get<double>(), 4 * 0.1, 0.03);
}

// The order of the frames matters: the snapshot at 5 still holds the old name, the rename comes at
// 10, and the restore at 20 would bring the old name back if it took the name from the snapshot.
TEST_F(CliPlay, ASnapshotRestoredAfterARenameKeepsTheNewNameAndTheLiveFileValidates) {
  const auto live = (folder() / "live.json").string();
  const auto picture = (folder() / "last.png").string();
  const auto json = played({"--frames", "30", "--do", "1 play", "--do", "5 takeSnapshot", "--do",
                            "10 setName Kopya sahne", "--do", "20 restoreSnapshot", "--do",
                            "21 setEnvironment night", "--live", live, "--out", picture});
  if (skipped_) GTEST_SKIP();
  const auto& status = json["status"];
  EXPECT_EQ(status["name"], "Kopya sahne");
  EXPECT_TRUE(status["snapshot"].get<bool>());
  // Play was called on frame 1, so a scene at rest here shows that restoring the snapshot also
  // stops it.
  EXPECT_FALSE(status["playing"].get<bool>());
  EXPECT_EQ(status["environment"], "night");
  // The live file goes through the validate command, which shows that it is a complete scene
  // document and that it carries the new name too.
  const auto validated = runCli({"validate", live});
  ASSERT_EQ(validated.status, 0) << validated.err;
  EXPECT_EQ(nlohmann::json::parse(validated.out)["name"], "Kopya sahne");
  std::ifstream file(picture, std::ios::binary);
  ASSERT_TRUE(file);
  char magic[4] = {};
  file.read(magic, 4);
  // A PNG file starts with a byte that is not text, followed by the letters P, N and G, so the
  // comparison begins at the second byte.
  EXPECT_EQ(std::string(magic + 1, 3), "PNG");
}

// Width and height from a PNG file's header.
std::pair<int, int> pngSize(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  unsigned char header[24] = {};
  file.read(reinterpret_cast<char*>(header), sizeof header);
  // A file that is missing or shorter than 24 bytes leaves the stream in a failed state. The size
  // 0 by 0 then matches no expected picture, so the caller's comparison fails.
  if (!file || header[1] != 'P' || header[2] != 'N' || header[3] != 'G') return {0, 0};
  const auto word = [&](int at) {
    // PNG stores its numbers with the highest byte first. The bytes 0, 0, 0, 62 give a width of
    // 62.
    return header[at] << 24 | header[at + 1] << 16 | header[at + 2] << 8 | header[at + 3];
  };
  // The width starts at byte 16, after the 8-byte signature and the 8 bytes of length and type of
  // the first chunk. The height follows it.
  return {word(16), word(20)};
}

// The drawing buffer is rounded first and scaled afterwards: 96 * 0.65 = 62.4 becomes 62 and 54 *
// 0.65 = 35.1 becomes 35, so scale 2 gives 124 by 70 and not the 125 that 124.8 would round to.
TEST_F(CliPlay, WithAScaleThePictureIsTheCaptureOfTheDrawingBuffer) {
  struct Case {
    const char* name;
    std::vector<std::string> extra;
    std::pair<int, int> size;
  };
  // Economy draws at 0.65 of the 96 × 54 window; without a scale the picture keeps the window's size.
  const std::vector<Case> cases{
      {"the window's size", {}, {96, 54}},
      {"scale 1", {"--scale", "1"}, {62, 35}},
      {"scale 2", {"--scale", "2"}, {124, 70}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto picture = (folder() / "capture.png").string();
    std::vector<std::string> extra{"--frames", "2", "--out", picture};
    extra.insert(extra.end(), c.extra.begin(), c.extra.end());
    // The printed JSON is not needed here. The call is made for the picture it writes and for
    // setting skipped_.
    played(extra);
    if (skipped_) GTEST_SKIP();
    EXPECT_EQ(pngSize(picture), c.size);
  }
}

TEST_F(CliPlay, TheFrameLimitOfThePreferencesCountsInDrawnFrames) {
  const auto json = played({"--frames", "60", "--hz", "60", "--do", "1 prefs fps 30"});
  if (skipped_) GTEST_SKIP();
  // Sixty frames at 60 Hz last one second, in which a limit of 30 lets about 30 be drawn. The
  // count may be off by one at either end.
  EXPECT_NEAR(json["frames"].get<double>(), 30, 1);
}

}  // namespace
}  // namespace molvar
