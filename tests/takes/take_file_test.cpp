// Take files: what the writer writes reads back whole, and every kind of damage is refused whole with its
// reason.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "scene/builders/scenarios.h"
#include "scene/pieces.h"
#include "scene/storage/validate_scene.h"
#include "takes/take_file.h"

namespace molvar {
namespace {

// Given to the reader as its own version and written into the sample take, so the two agree
// whatever version the build has.
constexpr std::string_view kThisVersion = "9.9.9";

// Builds a take of seven events in step order. The tests below reach into it by position: 0 hit, 1
// wind, 2 add, 3 release, 4 camera, 5 replace, 6 rename. Moving or inserting an event means
// changing those indices as well.
Take smallTake() {
  Take take;
  take.version = std::string(kThisVersion);
  take.start = makeScene(Scenario::intro, "Small");
  take.end = take.start;
  // The end holds no pieces or bonds, so the round trip also shows that an emptied scene is
  // accepted.
  take.end.pieces.clear();
  take.end.bonds.clear();
  // The events must lie within these steps: the last is at 28, and a damage case moves one to 31
  // to go past the end.
  take.steps = 30;
  const std::string id = take.start.pieces.front().id;
  TakeEvent hit;
  hit.step = 5;
  hit.change = WorldChange{
      .kind = WorldChange::Kind::hit, .id = id, .vector = {0, -1, 0}, .point = Vec3{0, 1, 0}, .value = 0.7};
  TakeEvent wind;
  wind.kind = TakeEvent::Kind::wind;
  wind.step = 10;
  wind.wind = {1.5, 0, -0.25};
  TakeEvent add;
  add.step = 12;
  PieceOverrides overrides;
  overrides.id = "placed";
  add.change =
      WorldChange{.kind = WorldChange::Kind::add, .pieces = {makePiece(Shape::cube, {4, 0.5, 4}, overrides)}};
  TakeEvent release;
  // The same step as the placed piece before it: events may share a step, they only must not go
  // backwards.
  release.step = 12;
  release.change = WorldChange{
      .kind = WorldChange::Kind::releaseBonds, .id = id, .value = std::numeric_limits<double>::infinity()};
  TakeEvent camera;
  camera.kind = TakeEvent::Kind::camera;
  camera.step = 20;
  camera.camera = SceneCamera{{1, 2, 3}, {0, 1, 0}, CameraMode::free};
  TakeEvent replace;
  replace.step = 25;
  replace.change = WorldChange{.kind = WorldChange::Kind::replaceWorld,
                               .pieces = take.start.pieces,
                               .bonds = take.start.bonds,
                               .value = 9.81};
  TakeEvent rename;
  rename.step = 28;
  // Letters outside ASCII check that the name survives as UTF-8.
  rename.change = WorldChange{.kind = WorldChange::Kind::rename, .id = id, .name = "Köşe taşı"};
  take.events = {hit, wind, add, release, camera, replace, rename};
  return take;
}

TEST(TakeFile, WhatIsWrittenReadsBackTheSame) {
  const Take take = smallTake();
  const auto read = takeFromText(takeFileText(take), kThisVersion);
  ASSERT_TRUE(read.ok()) << read.reason();
  // The clean take writes what it read: a second reading changes nothing.
  const std::string text = takeFileText(*read);
  const auto again = takeFromText(text, kThisVersion);
  ASSERT_TRUE(again.ok()) << again.reason();
  // Compared with the text of the first reading, not of the original take: reading may tidy a
  // value once, but must then leave it alone.
  EXPECT_EQ(takeFileText(*again), text);
  EXPECT_EQ(read->events.size(), take.events.size());
  EXPECT_TRUE(std::isinf(read->events[3].change.value));
  EXPECT_EQ(read->events[6].change.name, "Köşe taşı");
}

// One change to a good take's JSON, and the reason the reader must give.
TEST(TakeFile, DamageIsRefusedWholeWithItsReason) {
  using json = nlohmann::json;
  // In the JSON an event is an array with its step at 0 and its kind at 1; what follows depends on
  // the kind. A rename has its new name at 3, a camera event its mode at 4.
  const json good = json::parse(takeFileText(smallTake()));
  struct Case {
    const char* name;
    std::function<void(json&)> damage;
    std::string_view reason;
  };
  // The reason follows the place of the damage: a mismatched version gives kVersion, a bad piece
  // kPiece whether it sits in an event or in the start scene, and the other cases kTake. The event
  // out of order is the wind, moved to step 1 behind the hit at step 5.
  const Case cases[] = {
      {"another Molvar made it", [](json& t) { t["molvar"] = "0.1.0"; }, reasons::kVersion},
      {"a newer layout", [](json& t) { t["version"] = 2; }, reasons::kVersion},
      {"not a take", [](json& t) { t["format"] = "molvar-scene"; }, reasons::kTake},
      {"no events", [](json& t) { t.erase("events"); }, reasons::kTake},
      {"an event out of order", [](json& t) { t["events"][1][0] = 1; }, reasons::kTake},
      {"an event after the end", [](json& t) { t["events"][5][0] = 31; }, reasons::kTake},
      {"an unknown kind", [](json& t) { t["events"][0][1] = "explode"; }, reasons::kTake},
      {"a strike beyond full strength", [](json& t) { t["events"][0][4] = 3; }, reasons::kTake},
      {"a wind that is not a vector",
       [](json& t) {
         t["events"][1][2] = json::array({1, 2});
       },
       reasons::kTake},
      {"a placed piece without a size", [](json& t) { t["events"][2][2].erase("size"); }, reasons::kPiece},
      {"a rename without a name", [](json& t) { t["events"][6].erase(3); }, reasons::kTake},
      {"a rename to a number", [](json& t) { t["events"][6][3] = 7; }, reasons::kTake},
      {"a rename beyond the text limit",
       [](json& t) { t["events"][6][3] = std::string(kMaxTextUnits + 1, 'a'); }, reasons::kTake},
      {"a camera mode no one knows", [](json& t) { t["events"][4][4] = "drone"; }, reasons::kTake},
      {"a damaged start", [](json& t) { t["start"]["pieces"][0]["material"] = "cheese"; }, reasons::kPiece},
      {"too many steps", [](json& t) { t["steps"] = kMaxTakeSteps + 1; }, reasons::kTake},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh copy for each case, so damages never add up and the reason belongs to this one
    // change.
    json damaged = good;
    c.damage(damaged);
    const auto read = takeFromText(damaged.dump(), kThisVersion);
    // ASSERT leaves the whole test, so the first damage that is wrongly accepted keeps the later
    // cases from running.
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.reason(), c.reason);
  }
}

TEST(TakeFile, TextThatIsNotAWholeTakeIsRefused) {
  const std::string text = takeFileText(smallTake());
  struct Case {
    const char* name;
    std::string text;
    std::string_view reason;
  };
  // Half the text never closes its outer brace, so it is no JSON. The oversized text is all spaces
  // and would not parse either; getting kFileSize for it shows that the size is judged before the
  // parsing.
  const Case cases[] = {
      {"cut short", text.substr(0, text.size() / 2), reasons::kNotJson},
      {"empty", "", reasons::kNotJson},
      {"too big", std::string(kMaxTakeFileBytes + 1, ' '), reasons::kFileSize},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto read = takeFromText(c.text, kThisVersion);
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.reason(), c.reason);
  }
}

TEST(TakeFile, FilesAreWrittenWholeAndRefusedBySizeUnread) {
  const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "take-file-test";
  std::filesystem::create_directories(folder);
  const std::filesystem::path file = folder / "Small.molvar-take.json";
  ASSERT_TRUE(writeTakeFile(smallTake(), file, kThisVersion).ok());
  EXPECT_TRUE(readTakeFile(file, kThisVersion).ok());
  // The file was accepted a line earlier, so only the version the caller names makes the
  // difference.
  EXPECT_EQ(readTakeFile(file, "1.2.3").reason(), reasons::kVersion);
  EXPECT_TRUE(isTakeFileName(file));
  // A scene file's ending differs only by the missing "-take", and it must not pass for a take.
  EXPECT_FALSE(isTakeFileName(folder / "Small.molvar.json"));
  const std::filesystem::path big = folder / "Big.molvar-take.json";
  {
    // The inner block closes the stream, so the file has its full size on disk before it is read.
    std::ofstream out(big, std::ios::binary);
    // Seeking to the limit and writing one byte gives a file one byte too long without writing out
    // everything before it.
    out.seekp(static_cast<std::streamoff>(kMaxTakeFileBytes));
    out.put(' ');
  }
  EXPECT_EQ(readTakeFile(big, kThisVersion).reason(), reasons::kFileSize);
  // A file that cannot be opened has a reason of its own, apart from those for bad content.
  EXPECT_EQ(readTakeFile(folder / "missing.molvar-take.json", kThisVersion).reason(), reasons::kFile);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace molvar
