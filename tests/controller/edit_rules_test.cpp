/*
 * Checks the rules that turn an edit into new pieces, as plain functions that take pieces and
 * return changed copies, without a controller or a physics world. Overlap and undo play no part
 * here. The sample pieces start out moving and asleep, so that a rule which forgets to bring its
 * result to rest is caught.
 */
#include "controller/edit_rules.h"

#include <cmath>
#include <limits>
#include <numbers>
#include <string>

#include <gtest/gtest.h>

#include "controller/sandbox_controller.h"
#include "scene/pieces.h"

namespace molvar {
namespace {

// Gives the piece speed, spin and sleep on purpose, since a default piece could pass expectAtRest
// without the rule having done anything.
Piece block(Vec3 position, const std::string& id) {
  PieceOverrides overrides;
  overrides.id = id;
  Piece piece = makePiece(Shape::block, position, overrides);
  piece.linear = {1, 2, 3};
  piece.angular = {0.5, 0, 0};
  piece.sleeping = true;
  return piece;
}

void expectAtRest(const Piece& piece) {
  EXPECT_EQ(piece.linear, Vec3(0));
  EXPECT_EQ(piece.angular, Vec3(0));
  // Sleeping has to be set to false; an optional left empty would not compare equal.
  EXPECT_EQ(piece.sleeping, std::optional<bool>(false));
}

// A committed gizmo scale: a placed piece's sizes (0.04 to 12 m), not the fragments' smaller floor.
TEST(CommittedPiece, ScalesOnlyTheAxesTheDragScaledWithinAPlacedPiecesSizes) {
  struct Case {
    const char* name;
    Vec3 size;
    Vec3 scale;
    Vec3 expected;
  };
  const double inf = std::numeric_limits<double>::infinity();
  for (const Case& c : {
           // An imported 13 m slab that is only moved keeps its length.
           Case{"pure move", {13, 0.2, 4}, {1, 1, 1}, {13, 0.2, 4}},
           Case{"one axis", {13, 0.2, 4}, {1, 2, 1}, {13, 0.4, 4}},
           Case{"past the largest", {10, 1, 1}, {1.5, 1, 1}, {12, 1, 1}},
           Case{"past the smallest", {0.5, 1, 1}, {0.01, 1, 1}, {0.04, 1, 1}},
           Case{"a thin shard only moved", {0.02, 1, 1}, {1, 1, 1}, {0.02, 1, 1}},
           Case{"unusable scales", {2, 3, 4}, {inf, -1, 0}, {2, 3, 4}},
       }) {
    SCOPED_TRACE(c.name);
    Piece piece = block({0, 1, 0}, "a");
    piece.size = c.size;
    // Axes with scale 1 skip the limits, so 13 m and 0.02 m survive a move. Scaled axes are held
    // to them: 10 * 1.5 = 15 becomes 12, and 0.5 * 0.01 = 0.005 becomes 0.04. An infinite,
    // negative or zero scale leaves its axis as it was.
    const Vec3 size = committedPiece(piece, piece.position, glm::dquat(1, 0, 0, 0), c.scale).size;
    for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(size[axis], c.expected[axis], 1e-12);
  }
}

TEST(CommittedPiece, TakesTheMeshPoseAndStartsFromRest) {
  const Piece piece = block({0, 1, 0}, "a");
  const glm::dquat turn = glm::angleAxis(0.5, Vec3(0, 1, 0));
  // Doubling the quaternion gives it length 2, so the comparison of w below holds only if the rule
  // normalizes the rotation.
  const Piece result = committedPiece(piece, {2, 1, 3}, turn * 2.0, {1, 1, 1.5});
  EXPECT_EQ(result.position, Vec3(2, 1, 3));
  EXPECT_NEAR(toGlm(result.rotation).w, turn.w, 1e-12);
  EXPECT_NEAR(result.size.z, piece.size.z * 1.5, 1e-12);
  EXPECT_EQ(result.size.x, piece.size.x);
  expectAtRest(result);
}

TEST(TurnedPieces, TurnEachAboutItsOwnVerticalAxis) {
  const auto turned = turnedPieces({block({1, 1, 0}, "a"), block({4, 1, 0}, "b")}, std::numbers::pi / 2);
  for (const Piece& piece : turned) {
    const Vec3 x = toGlm(piece.rotation) * Vec3(1, 0, 0);
    // A quarter turn about the vertical takes the x axis to -z.
    EXPECT_NEAR(x.z, -1, 1e-12);
  }
  // Turning about a shared centre would have moved this piece; about its own axis it stays in
  // place.
  EXPECT_EQ(turned[1].position, Vec3(4, 1, 0));
  // Turning twice adds up.
  const auto twice = turnedPieces(turned, std::numbers::pi / 2);
  // Two quarter turns make a half turn, so the x axis now points to -x.
  EXPECT_NEAR((toGlm(twice[0].rotation) * Vec3(1, 0, 0)).x, -1, 1e-12);
}

TEST(AlignedPieces, TakeTheFirstPiecesCoordinate) {
  // Axis 2 is z: all three take the 5 of the first piece, and their other coordinates stay.
  const auto aligned =
      alignedPieces({block({1, 1, 5}, "a"), block({2, 3, 6}, "b"), block({3, 4, 7}, "c")}, 2);
  for (const Piece& piece : aligned) EXPECT_EQ(piece.position.z, 5);
  EXPECT_EQ(aligned[2].position.x, 3);
}

TEST(CopiedPieces, GetFreshIdsAndTheOffsetAndKeepTheRest) {
  Piece shard = block({0, 1, 0}, "s");
  // Marks the piece as a shard, to show that a copy keeps its fragment record although it gets a
  // new id.
  shard.fragment = Fragment{"source", 2, Shape::block, {1, 1, 1}};
  const Piece originals[] = {block({1, 1, 0}, "a"), shard};
  const auto copies = copiedPieces(originals, {1.12, 0.012, 0.31});
  ASSERT_EQ(copies.size(), 2U);
  EXPECT_NE(copies[0].id, "a");
  EXPECT_NE(copies[0].id, copies[1].id);
  // The offset is added to the original's place: 1 + 1.12 = 2.12.
  EXPECT_NEAR(copies[0].position.x, 2.12, 1e-12);
  EXPECT_EQ(copies[1].fragment, shard.fragment);
  expectAtRest(copies[0]);
}

TEST(DroppedPieces, AreDynamicLiftedAndAtRest) {
  Piece fixed = block({0, 1, 0}, "a");
  fixed.kind = BodyKind::fixed;
  const auto dropped = droppedPieces({fixed}, 3.48);
  EXPECT_EQ(dropped[0].kind, BodyKind::dynamic);
  // The lift is added to the height the piece had: 1 + 3.48 = 4.48.
  EXPECT_DOUBLE_EQ(dropped[0].position.y, 4.48);
  expectAtRest(dropped[0]);
}

TEST(EditedPiece, LaysTheGivenFieldsOver) {
  Piece piece = block({0, 1, 0}, "a");
  piece.style = Style::accent;

  PieceEdit material;
  material.material = Material::wood;
  const Piece wood = editedPiece(piece, material);
  EXPECT_EQ(wood.material, Material::wood);
  // Choosing a material clears the accent style set above, while fields that were not given, such
  // as the position, carry over.
  EXPECT_FALSE(wood.style);
  EXPECT_EQ(wood.position, piece.position);
  expectAtRest(wood);

  PieceEdit size;
  size.size = Vec3(20, 0.01, 2);
  // Here the limits apply to the size itself: 20 comes down to 12 and 0.01 goes up to 0.04, while
  // 2 is within them.
  EXPECT_EQ(editedPiece(piece, size).size, Vec3(12, 0.04, 2));

  PieceEdit rotation;
  // A rotation of length 2 is brought to length 1; the all-zero one below has no direction to
  // normalize, so the piece keeps its own.
  rotation.rotation = Quat{0, 2, 0, 0};
  EXPECT_EQ(editedPiece(piece, rotation).rotation, (Quat{0, 1, 0, 0}));
  rotation.rotation = Quat{0, 0, 0, 0};
  EXPECT_EQ(editedPiece(piece, rotation).rotation, piece.rotation);

  PieceEdit position;
  // One coordinate that is not a number rejects the whole position, not just that axis.
  position.position = Vec3(std::nan(""), 0, 0);
  EXPECT_EQ(editedPiece(piece, position).position, piece.position);
}

TEST(EditedPiece, KeepsANameWithinWhatAScenePermits) {
  PieceEdit edit;
  edit.name = std::string(150, 'n');
  // 150 characters are cut to 100.
  EXPECT_EQ(editedPiece(block({0, 1, 0}, "a"), edit).name.size(), 100U);
  // These bytes are not valid UTF-8, and the name comes out empty.
  edit.name = std::string("\xff\xfe");
  EXPECT_EQ(editedPiece(block({0, 1, 0}, "a"), edit).name, "");
  EXPECT_TRUE(onlyName(edit));
  // onlyName holds only while the name is the single field given; adding a kind ends it.
  edit.kind = BodyKind::fixed;
  EXPECT_FALSE(onlyName(edit));
}

}  // namespace
}  // namespace molvar
