/*
 * Checks the JSON form of a scene at two levels. toJson is examined for the order and presence of
 * keys, and sceneFileText for the exact look of the text. Both start from smallDocument, whose two
 * pieces differ in which optional fields they carry.
 */
#include "scene/scene_json.h"

#include <gtest/gtest.h>

#include "scene/pieces.h"

namespace molvar {
namespace {

// The first piece sets style, fragment and sleeping, and the second leaves them at their defaults,
// so one document shows optional fields both written and left out. The name has non-ASCII letters,
// which must reach the file unescaped.
SceneDocument smallDocument() {
  SceneDocument document;
  document.id = "scene-1";
  document.name = "Köprü 3";
  PieceOverrides shard;
  shard.fragment = Fragment{"gone", 4, Shape::ramp, {1.8, 0.65, 1.2}};
  shard.breakable = false;
  shard.sleeping = true;
  shard.style = Style::accent;
  document.pieces.push_back(makePiece(Shape::ramp, {0.25, 0.5, -1}, shard));
  document.pieces.push_back(makePiece(Shape::sphere, {2, 0.45, 0}));
  document.bonds.push_back({document.pieces[0].id, document.pieces[1].id, 7.5});
  document.environment = Environment::night;
  document.gravity = -3.2;
  document.speed = 0.25;
  return document;
}

TEST(SceneJson, WritesFieldsInSceneFileOrder) {
  const OrderedJson json = toJson(smallDocument());
  std::vector<std::string> keys;
  // Collects the keys in iteration order, so the comparison fails on a moved key as well as on a
  // missing or extra one.
  for (const auto& item : json.items()) keys.push_back(item.key());
  const std::vector<std::string> expected{"version", "id",          "name",  "pieces",  "bonds",
                                          "camera",  "environment", "light", "gravity", "speed"};
  EXPECT_EQ(keys, expected);

  std::vector<std::string> pieceKeys;
  for (const auto& item : json["pieces"][0].items()) pieceKeys.push_back(item.key());
  const std::vector<std::string> expectedPiece{"id",        "name",     "shape",    "size",    "material",
                                               "position",  "rotation", "linear",   "angular", "kind",
                                               "breakable", "style",    "fragment", "sleeping"};
  EXPECT_EQ(pieceKeys, expectedPiece);
  EXPECT_FALSE(json["pieces"][1].contains("style")) << "optional fields only when present";
}

TEST(SceneJson, FileTextIsTwoSpaceIndentedWithWholeNumbersPlain) {
  const std::string text = sceneFileText(smallDocument());
  // rfind with position 0 can match at the very start alone, which makes this a test for the
  // prefix.
  EXPECT_EQ(text.rfind("{\n  \"version\": 1,\n  \"id\": \"scene-1\",\n  \"name\": \"Köprü 3\",", 0), 0u)
      << text;
  EXPECT_NE(text.find("\"speed\": 0.25"), std::string::npos);
  // The comma straight after the digits shows that a whole number is written without a decimal
  // part, as 5300 and not 5300.0.
  EXPECT_NE(text.find("\"temperature\": 5300,"), std::string::npos);
  EXPECT_EQ(text.back(), '\n');
}

}  // namespace
}  // namespace molvar
