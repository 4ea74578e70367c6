/*
 * Checks the gate between parsed JSON and a SceneDocument. Tests take the JSON of a small sound
 * scene, change a few values and pass it to validateScene, which returns either a cleaned document
 * or the reason of the first check that failed. The tables cover refusals and the accepted edges
 * of ranges; the later tests look at what cleaning changes: names, sleeping flags, unknown keys
 * and rotations. A full scene closes the set, and its cleaned result must validate again.
 */
#include "scene/storage/validate_scene.h"

#include <cmath>
#include <functional>
#include <limits>

#include <gtest/gtest.h>

#include "sample_documents.h"

namespace molvar {
namespace {

using nlohmann::json;
using testing::asJson;
using testing::smallScene;

// Repeats a whole UTF-8 sequence, which std::string's own fill constructor cannot do because it
// repeats a single char.
std::string repeated(std::string_view unit, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += unit;
  return text;
}

TEST(ValidateScene, AcceptsAWellFormedDocumentUnchanged) {
  const SceneDocument document = smallScene();
  // The sample has to pass unchanged, since the tables below rely on it: a refusal there must come
  // from the edit and not from the base document.
  const auto clean = validateScene(asJson(document));
  ASSERT_TRUE(clean) << clean.reason();
  EXPECT_EQ(*clean, document);
}

TEST(ValidateScene, RejectsWithTheReasonOfTheFirstFailingCheck) {
  struct Case {
    const char* name;
    std::function<void(json&)> damage;
    std::string_view reason;
  };
  // Cases follow the order of the checks: the scene's own fields, then pieces with their
  // fragments, then bonds, then camera and light. Each edit before the combined cases at the end
  // breaks one thing, so the reason points at one check.
  const Case cases[] = {
      {"a list", [](json& j) { j = json::array({j}); }, reasons::kScene},
      {"null", [](json& j) { j = nullptr; }, reasons::kScene},
      {"version 2", [](json& j) { j["version"] = 2; }, reasons::kScene},
      {"version as text", [](json& j) { j["version"] = "1"; }, reasons::kScene},
      {"id of 101 units", [](json& j) { j["id"] = std::string(101, 'a'); }, reasons::kScene},
      // 51 characters outside the basic plane are 102 UTF-16 units.
      {"name of 102 units", [](json& j) { j["name"] = repeated("\U0001F9F1", 51); }, reasons::kScene},
      {"name not UTF-8", [](json& j) { j["name"] = std::string("ab\xFF"); }, reasons::kScene},
      {"pieces missing", [](json& j) { j.erase("pieces"); }, reasons::kScene},
      {"321 pieces",
       [](json& j) {
         // The entries are numbers, which are no pieces either. Getting kScene and not kPiece
         // shows that the count is checked before the contents.
         j["pieces"] = json::array();
         for (int i = 0; i < 321; ++i) j["pieces"].push_back(1);
       },
       reasons::kScene},
      {"bonds a record", [](json& j) { j["bonds"] = json::object(); }, reasons::kScene},
      {"unknown environment", [](json& j) { j["environment"] = "moon"; }, reasons::kScene},
      {"gravity 31", [](json& j) { j["gravity"] = 31; }, reasons::kScene},
      {"gravity NaN", [](json& j) { j["gravity"] = std::nan(""); }, reasons::kScene},
      {"speed 0.3", [](json& j) { j["speed"] = 0.3; }, reasons::kScene},
      {"speed infinite", [](json& j) { j["speed"] = std::numeric_limits<double>::infinity(); },
       reasons::kScene},
      {"two pieces of one id", [](json& j) { j["pieces"][1]["id"] = j["pieces"][0]["id"]; }, reasons::kPiece},
      {"piece a number", [](json& j) { j["pieces"][1] = 7; }, reasons::kPiece},
      {"size below 0.015", [](json& j) { j["pieces"][1]["size"][0] = 0.014; }, reasons::kPiece},
      {"size of two", [](json& j) { j["pieces"][1]["size"].erase(2); }, reasons::kPiece},
      {"rotation component 1.002",
       [](json& j) {
         // The length is 1.002, nearer to one than the 0.995 accepted further down, so this case
         // is about the single component being too large.
         j["pieces"][1]["rotation"] = {0, 0, 0, 1.002};
       },
       reasons::kPiece},
      {"rotation too short",
       [](json& j) {
         // No component is too large here; the length of 0.98 is what fails.
         j["pieces"][1]["rotation"] = {0, 0, 0, 0.98};
       },
       reasons::kPiece},
      {"rotation of three",
       [](json& j) {
         // The three values have length one, so the missing fourth is the fault.
         j["pieces"][1]["rotation"] = {0, 0, 1};
       },
       reasons::kPiece},
      {"angular 401", [](json& j) { j["pieces"][1]["angular"][1] = 401; }, reasons::kPiece},
      {"kind unknown", [](json& j) { j["pieces"][1]["kind"] = "ghost"; }, reasons::kPiece},
      {"breakable as text", [](json& j) { j["pieces"][1]["breakable"] = "yes"; }, reasons::kPiece},
      {"style unknown", [](json& j) { j["pieces"][1]["style"] = "neon"; }, reasons::kPiece},
      {"style null", [](json& j) { j["pieces"][1]["style"] = nullptr; }, reasons::kPiece},
      {"fragment index 2.5", [](json& j) { j["pieces"][0]["fragment"]["index"] = 2.5; }, reasons::kFragment},
      {"fragment index 9", [](json& j) { j["pieces"][0]["fragment"]["index"] = 9; }, reasons::kFragment},
      {"fragment a list", [](json& j) { j["pieces"][0]["fragment"] = json::array(); }, reasons::kFragment},
      {"fragment without source", [](json& j) { j["pieces"][0]["fragment"].erase("source"); },
       reasons::kFragment},
      {"bond to a missing piece", [](json& j) { j["bonds"][0]["b"] = "nowhere"; }, reasons::kBond},
      {"bond to itself", [](json& j) { j["bonds"][0]["b"] = j["bonds"][0]["a"]; }, reasons::kBond},
      {"bond threshold 0.05", [](json& j) { j["bonds"][0]["threshold"] = 0.05; }, reasons::kBond},
      {"camera mode unknown", [](json& j) { j["camera"]["mode"] = "drone"; }, reasons::kCameraLight},
      {"camera missing", [](json& j) { j.erase("camera"); }, reasons::kCameraLight},
      {"temperature 12000", [](json& j) { j["light"]["temperature"] = 12000; }, reasons::kCameraLight},
      // When several checks fail, the earliest in order names the reason.
      {"speed before pieces",
       [](json& j) {
         // A speed of 3 is refused although it lies between accepted and refused values elsewhere,
         // and the number in place of a piece would give kPiece if it were reached first.
         j["speed"] = 3;
         j["pieces"][0] = 1;
       },
       reasons::kScene},
      {"pieces before bonds",
       [](json& j) {
         // The bad kind would give kPiece and the bad bond end kBond; pieces are finished before
         // bonds begin.
         j["pieces"][1]["kind"] = 1;
         j["bonds"][0]["a"] = 1;
       },
       reasons::kPiece},
      {"fragment before the next piece",
       [](json& j) {
         // The first piece fails in its fragment, the second in its kind. kFragment shows that a
         // piece is checked together with its fragment before the next piece is looked at.
         j["pieces"][0]["fragment"]["index"] = -1;
         j["pieces"][1]["kind"] = 1;
       },
       reasons::kFragment},
      {"bonds before light",
       [](json& j) {
         // A light that is a number would give kCameraLight, so bonds have to come first.
         j["bonds"][0]["a"] = 1;
         j["light"] = 1;
       },
       reasons::kBond},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh copy, so damage does not add up from one case to the next.
    json value = asJson(smallScene());
    c.damage(value);
    const auto result = validateScene(value);
    // A scene wrongly accepted ends the whole test here, as there would be no reason to compare; a
    // wrong reason on the next line lets the other cases run.
    ASSERT_FALSE(result);
    EXPECT_EQ(result.reason(), c.reason);
  }
}

TEST(ValidateScene, AcceptsTheEdgesOfEachRange) {
  struct Case {
    const char* name;
    std::function<void(json&)> edit;
  };
  const Case cases[] = {
      {"version written 1.0", [](json& j) { j["version"] = 1.0; }},
      {"name of 100 units", [](json& j) { j["name"] = repeated("\U0001F9F1", 50); }},
      {"rotation of length 0.995",
       [](json& j) {
         // The length is the square root of 0.01 + 0.9801, about 0.995: slightly short, but close
         // enough to be accepted and normalised.
         j["pieces"][1]["rotation"] = {0.1, 0, 0, 0.99};
       }},
      {"smallest piece",
       [](json& j) {
         j["pieces"][1]["size"] = {0.015, 0.015, 0.015};
       }},
      {"fragment as small as a piece",
       [](json& j) {
         j["pieces"][0]["fragment"]["size"] = {0.015, 0.02, 0.03};
       }},
      {"fragment index written 3.0", [](json& j) { j["pieces"][0]["fragment"]["index"] = 3.0; }},
      {"gravity -24", [](json& j) { j["gravity"] = -24; }},
      {"a repeated bond", [](json& j) { j["bonds"].push_back(j["bonds"][0]); }},
      {"no pieces and no bonds",
       [](json& j) {
         // Both lists are emptied together, because a bond left behind would name a missing piece
         // and be refused.
         j["pieces"] = json::array();
         j["bonds"] = json::array();
       }},
      {"unsigned number", [](json& j) { j["speed"] = 4u; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    json value = asJson(smallScene());
    c.edit(value);
    const auto result = validateScene(value);
    EXPECT_TRUE(result) << result.reason();
  }
}

TEST(ValidateScene, CleanResultKeepsOnlyWhatPassed) {
  json value = asJson(smallScene());
  // The scene's name is trimmed, including the no-break space at its end, while the piece's name
  // below keeps its spaces.
  value["name"] = " \t Eski köprü \u00A0";
  value["colour"] = "#ff0000";
  value["pieces"][0]["name"] = "  kept as typed ";
  value["pieces"][0]["colour"] = "#ff0000";
  // Text in place of a boolean is not refused here, unlike in "breakable"; it reads as false, just
  // as the missing value of the second piece does.
  value["pieces"][0]["sleeping"] = "true";
  value["pieces"][1].erase("sleeping");
  value["pieces"][0]["fragment"]["extra"] = 1;
  value["camera"]["fov"] = 40;
  value["light"]["hue"] = 2;
  value["bonds"][0]["spring"] = true;

  const auto clean = validateScene(value);
  ASSERT_TRUE(clean) << clean.reason();
  EXPECT_EQ(clean->name, "Eski köprü");
  EXPECT_EQ(clean->pieces[0].name, "  kept as typed ");
  EXPECT_EQ(clean->pieces[0].sleeping, std::optional<bool>(false)) << "only the boolean true sleeps";
  EXPECT_EQ(clean->pieces[1].sleeping, std::optional<bool>(false));

  // The cleaned document is written back to JSON because dropped keys can be looked for only
  // there. One is checked at each level: scene, piece, fragment, camera, light and bond.
  const json written = asJson(*clean);
  EXPECT_FALSE(written.contains("colour"));
  EXPECT_FALSE(written["pieces"][0].contains("colour"));
  EXPECT_FALSE(written["pieces"][0]["fragment"].contains("extra"));
  EXPECT_FALSE(written["camera"].contains("fov"));
  EXPECT_FALSE(written["light"].contains("hue"));
  EXPECT_FALSE(written["bonds"][0].contains("spring"));
}

TEST(ValidateScene, BlankNameReadsAsMolvar) {
  // The last name mixes an ideographic space with a tab and a newline, so blank means Unicode
  // white space and not just ASCII. The fallback is the same word that sceneFileName gives for a
  // blank name.
  for (const char* name : {"", "   ", "\u3000\t\n"}) {
    SCOPED_TRACE(name);
    json value = asJson(smallScene());
    value["name"] = name;
    const auto clean = validateScene(value);
    ASSERT_TRUE(clean);
    EXPECT_EQ(clean->name, "Molvar");
  }
}

TEST(ValidateScene, NormalisesRotationsToUnitLength) {
  json value = asJson(smallScene());
  value["pieces"][1]["rotation"] = {0.1, 0, 0, 0.99};
  const auto clean = validateScene(value);
  ASSERT_TRUE(clean);
  const Quat q = clean->pieces[1].rotation;
  EXPECT_NEAR(std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w), 1.0, 1e-15);
  // Dividing all four components by the length leaves their ratios alone, so x / w stays 0.1 /
  // 0.99. The tolerance of 1e-15 leaves room for a few rounding errors.
  EXPECT_NEAR(q.x / q.w, 0.1 / 0.99, 1e-15) << "the direction is kept";
}

TEST(ValidateScene, AcceptsAFullSceneAndItsOwnCleanResult) {
  const SceneDocument full = testing::fullScene();
  const auto clean = validateScene(asJson(full));
  ASSERT_TRUE(clean) << clean.reason();
  // Reaching both limits exactly shows that they are inclusive and that nothing was dropped on the
  // way.
  EXPECT_EQ(clean->pieces.size(), pieceLimit);
  EXPECT_EQ(clean->bonds.size(), bondLimit);
  // The cleaned result must pass its own validation. The second pass has to give equal bonds,
  // while pieces are compared by number alone.
  const auto again = validateScene(asJson(*clean));
  ASSERT_TRUE(again);
  EXPECT_EQ(again->bonds, clean->bonds);
  EXPECT_EQ(again->pieces.size(), clean->pieces.size());
}

}  // namespace
}  // namespace molvar
