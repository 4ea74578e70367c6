/*
 * Checks the small factories that scenes are put together from: makePiece with its defaults and
 * overrides, yawRotation, the two id functions, clamp and the default settings. The pieces and
 * settings are expected to be independent values, so changing one result must not show in the
 * next. Random ids from newId and repeatable ones from derivedId go through the same
 * isVersion4Uuid check, because both must have one format.
 */
#include "scene/pieces.h"

#include <cmath>
#include <numbers>
#include <set>

#include <gtest/gtest.h>

#include "scene/catalogue.h"

namespace molvar {
namespace {

TEST(MakePiece, FreshPiecesAreIndependent) {
  Piece first = makePiece(Shape::cube, {1, 2, 3});
  const Piece second = makePiece(Shape::cube, {1, 2, 3});
  EXPECT_NE(first.id, second.id);
  // Altering the first piece must reach neither the second nor the shape's defaults, which the
  // third makePiece call reads again after the change.
  first.size.x = 7;
  EXPECT_EQ(second.size, shapeDefaults(Shape::cube).size);
  EXPECT_EQ(makePiece(Shape::cube, {}).size, shapeDefaults(Shape::cube).size);
}

TEST(MakePiece, DefaultsWithoutOverrides) {
  const Piece piece = makePiece(Shape::beam, {0.5, 1, -2});
  EXPECT_EQ(piece.name, "");
  EXPECT_EQ(piece.shape, Shape::beam);
  EXPECT_EQ(piece.material, Material::wood);
  EXPECT_EQ(piece.position, Vec3(0.5, 1, -2));
  EXPECT_EQ(piece.rotation, Quat{});
  EXPECT_EQ(piece.linear, Vec3(0, 0, 0));
  EXPECT_EQ(piece.kind, BodyKind::dynamic);
  EXPECT_TRUE(piece.breakable);
  EXPECT_FALSE(piece.style);
  EXPECT_FALSE(piece.fragment);
  EXPECT_FALSE(piece.sleeping);
}

// A field set in the overrides replaces the default as a whole, and one left unset keeps it: kind
// stays dynamic and rotation stays the identity although size, material and style change.
TEST(MakePiece, OverridesReplaceWholeFields) {
  PieceOverrides overrides;
  overrides.size = Vec3{2, 0.1, 3};
  overrides.material = Material::glass;
  overrides.style = Style::light;
  const Piece piece = makePiece(Shape::block, {}, overrides);
  EXPECT_EQ(piece.size, Vec3(2, 0.1, 3));
  EXPECT_EQ(piece.material, Material::glass);
  EXPECT_EQ(piece.style, Style::light);
  EXPECT_EQ(piece.kind, BodyKind::dynamic);
  EXPECT_EQ(piece.rotation, Quat{});
}

TEST(YawRotation, QuarterTurn) {
  EXPECT_EQ(yawRotation(0), Quat{});
  const Quat quarter = yawRotation(std::numbers::pi / 2);
  // Half of a quarter turn is 45 degrees, where sine and cosine are both the root of 0.5. They are
  // rounded separately, hence the comparison within a few units in the last place; x and z must be
  // exactly 0.
  EXPECT_DOUBLE_EQ(quarter.y, std::sqrt(0.5));
  EXPECT_DOUBLE_EQ(quarter.w, std::sqrt(0.5));
  EXPECT_EQ(quarter.x, 0);
  EXPECT_EQ(quarter.z, 0);
}

// xxxxxxxx-xxxx-4xxx-Vxxx-xxxxxxxxxxxx, lower-case hex, V one of 8, 9, a, b.
bool isVersion4Uuid(const std::string& id) {
  // Checked first, so that the fixed positions 14 and 19 read below are within the string.
  if (id.size() != 36) return false;
  for (std::size_t i = 0; i < id.size(); ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    const char c = id[i];
    // Fails in both directions: a dash missing from one of the four places, or a dash anywhere
    // else.
    if (dash != (c == '-')) return false;
    if (!dash && !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return id[14] == '4' && std::string_view("89ab").find(id[19]) != std::string_view::npos;
}

TEST(NewId, WellFormedVersion4Uuids) {
  std::set<std::string> seen;
  for (int i = 0; i < 1000; ++i) {
    const std::string id = newId();
    ASSERT_TRUE(isVersion4Uuid(id)) << id;
    seen.insert(id);
  }
  // The set drops duplicates, so a single repeated id among the thousand would make it smaller.
  EXPECT_EQ(seen.size(), 1000u);
}

// Unlike newId, derivedId must return the same id for the same parent, seed and index, and another
// id as soon as one of the inputs changes, the optional salt included.
TEST(DerivedId, SameOriginSameIdInTheIdFormat) {
  const std::string parent = "0b7e5a52-3c1d-4f0e-9a6b-2d8c4e1f7a90";
  std::set<std::string> seen;
  for (int index = 0; index < 9; ++index) {
    const std::string id = derivedId(parent, parent, index);
    ASSERT_TRUE(isVersion4Uuid(id)) << id;
    EXPECT_EQ(derivedId(parent, parent, index), id);
    seen.insert(id);
  }
  EXPECT_EQ(seen.size(), 9u);  // every cell its own id
  struct Case {
    const char* name;
    std::string other;
  };
  // The reference that the cases below must differ from. In the last of them the parent gains a
  // trailing 0 and the seed loses its leading 0, so the two strings joined end to end read the
  // same as before. A plain join would give the same id, so the border between them has to count.
  const std::string first = derivedId(parent, parent, 0);
  for (const Case& c :
       {Case{"another parent", derivedId("other", parent, 0)},
        Case{"another seed", derivedId(parent, "other", 0)},
        Case{"another salt", derivedId(parent, parent, 0, 1)},
        Case{"parts moved across the border", derivedId(parent + "0", parent.substr(1), 0)}}) {
    SCOPED_TRACE(c.name);
    EXPECT_NE(c.other, first);
    EXPECT_TRUE(isVersion4Uuid(c.other)) << c.other;
  }
}

TEST(Clamp, Bounds) {
  EXPECT_EQ(clamp(5, 0, 1), 1);
  EXPECT_EQ(clamp(-3, 0, 1), 0);
  EXPECT_EQ(clamp(0.25, 0, 1), 0.25);
}

TEST(Defaults, EachUseIsAnIndependentCopy) {
  SceneDocument document;
  document.light = defaultLight();
  // Changes the document's copy; the default read afterwards must still be 3.15.
  document.light.key = 0;
  EXPECT_EQ(defaultLight().key, 3.15);
  EXPECT_EQ(defaultCamera().position, Vec3(10.2, 6.5, 15.5));
  EXPECT_EQ(defaultCamera().target, Vec3(0, 2.42, 0));
  EXPECT_EQ(defaultPreferences().language, Language::tr);
  EXPECT_EQ(defaultPreferences().slow, 0.25);
}

}  // namespace
}  // namespace molvar
