/*
 * Checks the printed mark on accent concrete: its text, size and place follow from the piece's
 * size, and pieces that do not qualify get no mark. The refused cases start from one helper piece
 * and change a single trait or dimension, so a failure points at the rule that broke.
 */
#include "render/piece_meshes.h"

#include <gtest/gtest.h>

#include "scene/pieces.h"

namespace molvar {
namespace {

Piece accentConcrete(Vec3 size) {
  Piece piece = makePiece(Shape::block, {0, 1, 0});
  piece.material = Material::concrete;
  piece.style = Style::accent;
  piece.size = size;
  return piece;
}

TEST(DecalFor, PlacesTheMarkOnTheFrontFaceLeftOfCentre) {
  const auto small = decalFor(accentConcrete({1.45, 0.55, 0.83}));
  ASSERT_TRUE(small);
  EXPECT_EQ(small->text, "M\u201302");
  // The width is 0.44 of 1.45 and the height 0.64 of 0.55. The centre lies 0.27 of the width to
  // the left, and 0.0013 in front of the face at 0.415.
  EXPECT_NEAR(small->width, 0.638, 1e-12);
  EXPECT_NEAR(small->height, 0.352, 1e-12);
  EXPECT_NEAR(small->center.x, -0.3915, 1e-12);
  EXPECT_EQ(small->center.y, 0);
  EXPECT_NEAR(small->center.z, 0.4163, 1e-12);
  const auto wide = decalFor(accentConcrete({2.66, 0.55, 0.83}));
  ASSERT_TRUE(wide);
  EXPECT_EQ(wide->text, "M\u201301");
  // At 0.44 of 2.66 the mark would be about 1.17 wide, so this shows the upper limit of 0.72.
  EXPECT_EQ(wide->width, 0.72);
}

TEST(DecalFor, OnlyAccentConcreteWholePiecesLargeEnough) {
  struct Case {
    const char* name;
    Piece piece;
  };
  std::vector<Case> cases;
  // The limits themselves are refused: a piece must be wider than 0.96 and higher than 0.24.
  cases.push_back({"exactly 0.96 wide", accentConcrete({0.96, 0.55, 0.8})});
  cases.push_back({"exactly 0.24 high", accentConcrete({1.45, 0.24, 0.8})});
  Piece charcoal = accentConcrete({1.45, 0.55, 0.83});
  charcoal.style = Style::charcoal;
  cases.push_back({"charcoal", charcoal});
  Piece unstyled = charcoal;
  unstyled.style.reset();
  cases.push_back({"unstyled", unstyled});
  Piece brick = accentConcrete({1.45, 0.55, 0.83});
  brick.material = Material::brick;
  cases.push_back({"accent brick", brick});
  Piece shard = accentConcrete({1.45, 0.55, 0.83});
  // The fragment has the size of a whole piece that gets a mark, so being a fragment is the sole
  // reason for refusal.
  shard.fragment = Fragment{"source", 0, Shape::block, {1.45, 0.55, 0.83}};
  cases.push_back({"shard", shard});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(decalFor(c.piece));
  }
}

}  // namespace
}  // namespace molvar
