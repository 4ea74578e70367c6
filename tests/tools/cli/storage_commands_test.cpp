/*
 * Checks the validate and text commands of the program. Scene documents are built from the
 * scenario command's output, changed in one place, written to the test's folder and passed to
 * validate, which prints a cleaned document or refuses with a one-line reason. The text command is
 * checked for a known message, its default language and its refusals.
 */
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include "support/cli_runner.h"

namespace molvar {
namespace {

using testing::runCli;

using CliValidate = testing::CliFolderTest;

TEST_F(CliValidate, PrintsTheCleanDocument) {
  const auto scenario = runCli({"scenario", "glass", "  Cam köşk  "});
  ASSERT_EQ(scenario.status, 0);
  auto json = nlohmann::ordered_json::parse(scenario.out);
  json["pieces"][0]["colour"] = "#ff0000";  // unknown fields are dropped
  const auto run = runCli({"validate", writeFile("glass.molvar.json", json.dump())});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto clean = nlohmann::ordered_json::parse(run.out);
  // The name went in with spaces on both sides and must come out without them, its inner space and
  // its Turkish letter kept.
  EXPECT_EQ(clean["name"], "Cam köşk");
  EXPECT_FALSE(clean["pieces"][0].contains("colour"));
  EXPECT_EQ(clean["pieces"].size(), 12u);
}

TEST_F(CliValidate, RefusalsNameTheirReason) {
  // The untouched scene is the common start, so each changed copy can be refused just for its own
  // change.
  auto scene = nlohmann::ordered_json::parse(runCli({"scenario", "intro"}).out);
  auto withSpeed = scene;
  withSpeed["speed"] = 0.3;
  auto withBond = scene;
  withBond["bonds"][0]["b"] = "nobody";
  struct Case {
    const char* name;
    std::string text;
    const char* reason;
  };
  // The strings with a NUL are given their length, otherwise they would end at it. A reader that
  // stopped there would see a whole scene or the number 123 and miss the rest.
  const Case cases[] = {
      {"speed", withSpeed.dump(), "Scene"},
      {"bond", withBond.dump(), "Bond"},
      {"not json", "{\"version\": 1", "Not JSON"},
      {"a scene, a NUL and garbage", scene.dump() + std::string(1, '\0') + std::string(4096, '#'),
       "Not JSON"},
      {"a number and a NUL", std::string("123\0", 4), "Not JSON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto run = runCli({"validate", writeFile(std::string(c.name) + ".json", c.text)});
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.out.empty());
    EXPECT_EQ(run.err, std::string(c.reason) + "\n");
  }
  // Spaces alone are not JSON either, so getting "File size" as the reason shows that the size is
  // checked before the content is parsed.
  const auto tooLarge = runCli({"validate", writeFile("large.json", std::string(2500001, ' '))});
  EXPECT_EQ(tooLarge.status, 2);
  EXPECT_EQ(tooLarge.err, "File size\n");
}

TEST(CliText, PrintsCatalogueTexts) {
  const auto english = runCli({"text", "saved", "en"});
  EXPECT_EQ(english.status, 0);
  EXPECT_EQ(english.out, "Scene saved\n");
  // With no language named, the text must differ from the English one.
  const auto turkish = runCli({"text", "saved"});
  EXPECT_EQ(turkish.status, 0);
  EXPECT_NE(turkish.out, english.out);
  for (const std::vector<std::string>& bad :
       {std::vector<std::string>{"text", "noSuchKey"}, std::vector<std::string>{"text", "saved", "de"}}) {
    const auto run = runCli(bad);
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.out.empty());
  }
}

}  // namespace
}  // namespace molvar
