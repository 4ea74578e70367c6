// molvar-cli's takes: `play --take` records a scripted run, `take check` plays it headless into the same
// document (its digest is the SHA-256 of that document's scene file), and a take that this Molvar cannot
// play the same is refused with its reason.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include "support/cli_runner.h"

namespace molvar {
namespace {

using testing::runCli;

std::string readText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class CliTake : public testing::CliFolderTest {
 protected:
  void SetUp() override {
    CliFolderTest::SetUp();
    std::string text;
    file_ = scenarioFile("intro", &text);
    const auto scene = nlohmann::json::parse(text);
    topBlock_ = scene["pieces"][29]["id"];
    lowBlock_ = scene["pieces"][1]["id"];
  }

  // Two seconds of strikes, a placement, an undo and a rate change, recorded as a take.
  void record() {
    take_ = (folder() / "run.molvar-take.json").string();
    live_ = (folder() / "live.molvar.json").string();
    ranDrawn({"play",
              file_,
              "--size",
              "160",
              "90",
              "--quality",
              "economy",
              "--frames",
              "120",
              "--do",
              "1 play",
              "--do",
              "10 act hit " + topBlock_ + " 1 0 -1 0",
              "--do",
              "30 setRate 2",
              "--do",
              "40 place cube",
              "--do",
              "41 click 20 80",
              "--do",
              "42 play true",
              "--do",
              "60 act hit " + lowBlock_ + " 1 1 0 0",
              "--do",
              "80 undo",
              "--do",
              "81 play true",
              "--do",
              "100 setRate 0.5",
              "--live",
              live_,
              "--take",
              take_});
  }

  std::string file_;
  std::string topBlock_;
  std::string lowBlock_;
  std::string take_;
  std::string live_;
};

TEST_F(CliTake, CheckPlaysARecordedRunIntoTheDocumentItEndedIn) {
  record();
  if (skipped_) GTEST_SKIP();
  const std::string end = (folder() / "end.molvar.json").string();
  const auto checked = runCli({"take", "check", take_, "--live", end});
  ASSERT_EQ(checked.status, 0) << checked.err;
  EXPECT_EQ(readText(end), readText(live_));
  const auto digest = runCli({"take", "check", take_});
  ASSERT_EQ(digest.status, 0) << digest.err;
  EXPECT_EQ(digest.out, checked.out);
  EXPECT_EQ(digest.out.size(), 65u);  // 64 hexadecimal digits and a newline
  // A take of a few seconds is a few kilobytes beside its start.
  EXPECT_LT(std::filesystem::file_size(take_), std::filesystem::file_size(live_) * 3);
}

TEST_F(CliTake, ATakeThisMolvarCannotPlayTheSameIsRefusedWithItsReason) {
  record();
  if (skipped_) GTEST_SKIP();
  const std::string text = readText(take_);
  auto older = nlohmann::json::parse(text);
  older["molvar"] = "0.0.1";
  struct Case {
    const char* name;
    std::string text;
    std::string said;
  };
  const Case cases[] = {
      {"another version", older.dump(), "Version:"},
      {"cut short", text.substr(0, text.size() / 3), "Not JSON:"},
      {"not a take", "{\"format\": \"molvar-take\"}", "Take:"},
      {"too big", std::string(16000001, ' '), "File size:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = writeFile("refused.molvar-take.json", c.text);
    const auto run = runCli({"take", "check", file});
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.out.empty());
    EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
  }
  const auto missing = runCli({"take", "check", (folder() / "none.molvar-take.json").string()});
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("No such file"), std::string::npos) << missing.err;
  const auto wrong = runCli({"take", "play", take_});
  EXPECT_EQ(wrong.status, 2);
  const auto mixed = runCli({"take", "check", take_, "--clip", "x.mp4"});
  EXPECT_EQ(mixed.status, 2);
}

}  // namespace
}  // namespace molvar
