/*
 * Pins what makeScene and makeStructure generate: catalogue order, piece and bond counts, sampled
 * positions, materials and styles, and the settings of several scenes. Many checks address pieces
 * by index, so the order in which a builder emits them is part of what is tested. For the physical
 * rules, yawOf, footprint and penetration rebuild the boxes from position, size and rotation
 * alone, independent of the builders' own arithmetic. Those rules are that courses touch, that a
 * roof sits on its posts and that no two pieces overlap.
 */
#include "scene/builders/scenarios.h"

#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

namespace molvar {
namespace {

// Half a unit in the sixth decimal, to match literals rounded to six places: 4.485570 accepts
// values from 4.4855695 to 4.4855705.
constexpr double kSixPlaces = 5e-7;

void expectNear(const Vec3& actual, const Vec3& expected, double tolerance = kSixPlaces) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A turn by t about the y axis has y = sin(t/2) and w = cos(t/2), so atan2 gives half the angle.
// With y and w both at the root of 0.5 it gives pi/4, doubled to pi/2. This holds for pure yaw,
// with x and z of the quaternion at zero.
double yawOf(const Piece& piece) { return 2 * std::atan2(piece.rotation.y, piece.rotation.w); }

// The corners of a piece's footprint, for an independent overlap check by separating axes.
std::array<std::array<double, 2>, 4> footprint(const Piece& piece) {
  const double c = std::cos(yawOf(piece));
  const double s = std::sin(yawOf(piece));
  std::array<std::array<double, 2>, 4> corners{};
  int i = 0;
  // The loop order fixes the corner numbering that penetration relies on: 0 is (-x, -z), 1 is (-x,
  // +z), 2 is (+x, -z) and 3 is (+x, +z). Corners 0 and 1 therefore span the z edge, and 0 and 2
  // the x edge.
  for (double sx : {-0.5, 0.5}) {
    for (double sz : {-0.5, 0.5}) {
      const double x = sx * piece.size.x;
      const double z = sz * piece.size.z;
      // Yaw about y takes local (x, z) to (c*x + s*z, -s*x + c*z). After a quarter turn, with c =
      // 0 and s = 1, the local point (0.5, 0) lands at (0, -0.5) from the centre.
      corners[i++] = {piece.position.x + c * x + s * z, piece.position.z - s * x + c * z};
    }
  }
  return corners;
}

// How deep two yawed boxes interpenetrate (negative when apart), the least over all separating axes.
double penetration(const Piece& a, const Piece& b) {
  // Starts with the vertical axis: half of both heights less the distance between the centres. Two
  // pieces 0.48 high whose centres are 0.48 apart give 0, which is touching. Shapes are treated as
  // their bounding boxes, spheres and rocks included.
  double least = 0.5 * (a.size.y + b.size.y) - std::fabs(a.position.y - b.position.y);
  const auto ca = footprint(a);
  const auto cb = footprint(b);
  // For two rectangles in the ground plane the candidate axes are the edge normals. Adjacent edges
  // of a rectangle are perpendicular, so its edge directions are the same set, and two edges from
  // each piece are enough.
  for (const auto* corners : {&ca, &cb}) {
    for (int edge = 0; edge < 2; ++edge) {
      const auto& p = (*corners)[0];
      // Corner 1 or 2 shares an edge with corner 0; corner 3 lies across the diagonal and would
      // give a wrong axis.
      const auto& q = (*corners)[edge == 0 ? 1 : 2];
      const double ax = q[0] - p[0];
      const double az = q[1] - p[1];
      const double length = std::hypot(ax, az);
      auto range = [&](const std::array<std::array<double, 2>, 4>& points) {
        double lo = INFINITY, hi = -INFINITY;
        for (const auto& point : points) {
          // Dividing by the edge length makes the projection a distance in scene units, comparable
          // with the vertical depth. It needs a footprint with non-zero sides.
          const double t = (point[0] * ax + point[1] * az) / length;
          lo = std::min(lo, t);
          hi = std::max(hi, t);
        }
        return std::pair{lo, hi};
      };
      const auto [alo, ahi] = range(ca);
      const auto [blo, bhi] = range(cb);
      // Overlap of two intervals: [0, 2] and [1.5, 3] give 0.5, while [0, 1] and [1.2, 2] give
      // -0.2. Keeping the least means that a single separating axis is enough to make the result
      // negative.
      least = std::min(least, std::min(ahi, bhi) - std::max(alo, blo));
    }
  }
  return least;
}

// The expected lists fix both the order and the spelling of the keys. A scenario's name key is a
// separate string from its own key: gravity has the key "gravity" but the name key "zeroGravity".
// An unknown word parses to an empty result.
TEST(Catalogues, ScenariosAndStructuresInLibraryOrder) {
  std::vector<std::string_view> scenarios;
  for (Scenario s : scenarioCatalogue()) scenarios.push_back(keyOf(s));
  EXPECT_EQ(scenarios, (std::vector<std::string_view>{"intro", "domino", "collision", "gravity", "glass",
                                                      "wood", "rubble", "empty"}));
  std::vector<std::string_view> structures;
  for (Structure s : structureCatalogue()) structures.push_back(keyOf(s));
  EXPECT_EQ(structures, (std::vector<std::string_view>{"tower", "wall", "woodTower", "pavilion", "bridge",
                                                       "dominoWall", "sculpture", "ceramics", "balance"}));
  EXPECT_EQ(scenarioNameKey(Scenario::gravity), "zeroGravity");
  EXPECT_EQ(scenarioNameKey(Scenario::glass), "glassScene");
  EXPECT_EQ(parseScenario("wood"), Scenario::wood);
  EXPECT_FALSE(parseStructure("castle"));
}

TEST(Builders, PieceAndBondCounts) {
  struct Case {
    Scenario scenario;
    std::size_t pieces, bonds;
  };
  const Case scenarios[] = {{Scenario::intro, 35, 3},    {Scenario::domino, 50, 0},
                            {Scenario::collision, 7, 0}, {Scenario::gravity, 14, 0},
                            {Scenario::glass, 12, 0},    {Scenario::wood, 39, 4},
                            {Scenario::rubble, 32, 0},   {Scenario::empty, 0, 0}};
  for (const Case& c : scenarios) {
    // Names the scenario in a failure message, since the expectations below are the same lines for
    // each case.
    SCOPED_TRACE(keyOf(c.scenario));
    const SceneDocument document = makeScene(c.scenario, "Test");
    EXPECT_EQ(document.pieces.size(), c.pieces);
    EXPECT_EQ(document.bonds.size(), c.bonds);
  }
  struct StructureCase {
    Structure structure;
    std::size_t pieces, bonds;
  };
  const StructureCase structures[] = {
      {Structure::tower, 30, 3},    {Structure::wall, 72, 0},    {Structure::woodTower, 39, 4},
      {Structure::pavilion, 11, 0}, {Structure::bridge, 11, 0},  {Structure::dominoWall, 45, 0},
      {Structure::sculpture, 9, 0}, {Structure::ceramics, 8, 0}, {Structure::balance, 9, 0}};
  for (const StructureCase& c : structures) {
    SCOPED_TRACE(keyOf(c.structure));
    const StructureParts parts = makeStructure(c.structure);
    EXPECT_EQ(parts.pieces.size(), c.pieces);
    EXPECT_EQ(parts.bonds.size(), c.bonds);
  }
}

// The tower is laid in courses of three, so a piece's index is course * 3 + row. Course 0 has its
// centre at height 0.24, and course 9 at 0.24 + 9 * 0.48 = 4.56.
TEST(Builders, IntroTower) {
  const SceneDocument intro = makeScene(Scenario::intro, "Giriş");
  EXPECT_EQ(intro.name, "Giriş");
  EXPECT_EQ(intro.version, 1);
  EXPECT_EQ(intro.id.size(), 36u);
  const Piece& first = intro.pieces[0];
  expectNear(first.position, {0, 0.24, -0.84});
  EXPECT_EQ(first.rotation, Quat{});
  EXPECT_EQ(first.style, Style::charcoal);
  EXPECT_EQ(first.shape, Shape::block);
  EXPECT_EQ(first.size, Vec3(2.66, 0.48, 0.817));
  for (int row = 0; row < 3; ++row) {
    // Index 27 opens course 9. Its pieces are turned a quarter, so they are spread along x at
    // -0.84, 0 and 0.84, where the first piece of course 0 is unturned and offset along z.
    const Piece& top = intro.pieces[27 + row];
    expectNear(top.position, {(row - 1) * 0.84, 4.56, 0});
    EXPECT_NEAR(yawOf(top), std::numbers::pi / 2, 1e-12);
  }
  // Each pair joins the middle pieces of two neighbouring courses: 1 and 4 are row 1 of courses 0
  // and 1, 10 and 13 of courses 3 and 4, 19 and 22 of courses 6 and 7.
  const int bonded[][2] = {{1, 4}, {10, 13}, {19, 22}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(intro.bonds[i].a, intro.pieces[bonded[i][0]].id);
    EXPECT_EQ(intro.bonds[i].b, intro.pieces[bonded[i][1]].id);
    EXPECT_EQ(intro.bonds[i].threshold, 11);
  }
  // The paints of the tower: accent and charcoal courses.
  EXPECT_EQ(intro.pieces[2 * 3 + 2].style, Style::accent);
  EXPECT_EQ(intro.pieces[4 * 3 + 0].style, Style::accent);
  EXPECT_EQ(intro.pieces[5 * 3 + 1].style, Style::charcoal);
  EXPECT_EQ(intro.pieces[8 * 3 + 2].style, std::nullopt);
  EXPECT_EQ(intro.pieces[34].shape, Shape::sphere);
  EXPECT_EQ(intro.pieces[34].material, Material::metal);
}

TEST(Builders, TowerCoursesRestOnOneAnother) {
  // Bonds freeze the pose of the moment they are made, so bonded courses must already touch.
  for (Structure structure : {Structure::tower, Structure::woodTower}) {
    SCOPED_TRACE(keyOf(structure));
    const StructureParts tower = makeStructure(structure);
    // Three pieces back is the same row one course lower. The loop starts at 3 because the lowest
    // course has nothing beneath it. Heights alone are compared, so the turn between courses does
    // not matter.
    for (std::size_t i = 3; i < tower.pieces.size(); ++i) {
      const Piece& piece = tower.pieces[i];
      const Piece& below = tower.pieces[i - 3];
      EXPECT_NEAR(piece.position.y - piece.size.y / 2, below.position.y + below.size.y / 2, 1e-12);
    }
  }
}

TEST(Builders, WoodTowerTopCourse) {
  const SceneDocument wood = makeScene(Scenario::wood, "Wood");
  // Index 36 is the first piece of the thirteenth and last course, as 39 pieces make 13 courses of
  // three.
  expectNear(wood.pieces[36].position, {0, 3.375, -0.53});
  for (const Bond& bond : wood.bonds) EXPECT_EQ(bond.threshold, 7);
  for (const Piece& piece : wood.pieces) EXPECT_FALSE(piece.style);
}

TEST(Builders, DominoArc) {
  const SceneDocument domino = makeScene(Scenario::domino, "Domino");
  expectNear(domino.pieces.front().position, {4.485570, 0.56, -2.544446});
  expectNear(domino.pieces.back().position, {-3.975918, 0.56, -4.296738});
  EXPECT_EQ(domino.camera.position, Vec3(10, 8, 13));
  EXPECT_EQ(domino.camera.target, Vec3(0, 0.45, 0));
  // Neighbours 4 and 5 differ in material, so a shift of the pattern by one piece shows up here.
  EXPECT_EQ(domino.pieces[4].material, Material::wood);
  EXPECT_EQ(domino.pieces[5].material, Material::concrete);
}

// These sizes and positions are irregular numbers that come out the same on each build. A change
// in how the builder derives them moves the values, and the literals here then have to change with
// it.
TEST(Builders, SeededFields) {
  const SceneDocument collision = makeScene(Scenario::collision, "C");
  const Piece& rock = collision.pieces[0];
  EXPECT_EQ(rock.shape, Shape::rock);
  expectNear(rock.size, {1.228598, 0.921449, 1.167168});
  // The height follows from the size: half of 0.921449 is about 0.460724, which puts the rock's
  // underside on the ground.
  expectNear(rock.position, {-4.2, 0.460724, -1.45});
  EXPECT_NEAR(yawOf(rock), 1.729278, kSixPlaces);
  EXPECT_EQ(collision.environment, Environment::outdoor);

  const SceneDocument gravity = makeScene(Scenario::gravity, "G");
  EXPECT_NEAR(gravity.pieces[0].size.x, 1.043729, kSixPlaces);
  EXPECT_NEAR(gravity.pieces[0].position.y, 2.750535, kSixPlaces);
  EXPECT_EQ(gravity.gravity, 1.9);
  EXPECT_EQ(gravity.environment, Environment::white);
  EXPECT_EQ(makeScene(Scenario::rubble, "R").environment, Environment::night);
}

// Two builds of one scenario may differ in their ids and in nothing else. The test first checks
// that the scene and piece ids differ, then copies them from the first build to the second so that
// one whole-document comparison covers the remaining fields.
TEST(Builders, SameLayoutOnEveryBuildWithFreshIds) {
  for (Scenario scenario : scenarioCatalogue()) {
    SCOPED_TRACE(keyOf(scenario));
    SceneDocument first = makeScene(scenario, "Same");
    SceneDocument second = makeScene(scenario, "Same");
    EXPECT_NE(first.id, second.id);
    // Has to stop the test on a mismatch, because the loop below indexes both lists with the same
    // counter.
    ASSERT_EQ(first.pieces.size(), second.pieces.size());
    for (std::size_t i = 0; i < first.pieces.size(); ++i) {
      EXPECT_NE(first.pieces[i].id, second.pieces[i].id);
      second.pieces[i].id = first.pieces[i].id;
    }
    // Bonds name their pieces by id, so they differ between builds too and are carried over whole.
    for (std::size_t i = 0; i < first.bonds.size(); ++i) second.bonds[i] = first.bonds[i];
    second.id = first.id;
    EXPECT_EQ(first, second);
  }
}

// A bond whose id matches no piece in the same parts would join nothing, and one with equal ends
// would tie a piece to itself. Structures without bonds pass through the outer loop with nothing
// to check.
TEST(Builders, BondsReferToTheirOwnPieces) {
  for (Structure structure : structureCatalogue()) {
    SCOPED_TRACE(keyOf(structure));
    const StructureParts parts = makeStructure(structure);
    for (const Bond& bond : parts.bonds) {
      auto has = [&](const std::string& id) {
        return std::any_of(parts.pieces.begin(), parts.pieces.end(),
                           [&](const Piece& p) { return p.id == id; });
      };
      EXPECT_TRUE(has(bond.a));
      EXPECT_TRUE(has(bond.b));
      EXPECT_NE(bond.a, bond.b);
    }
  }
}

// Builds the pavilion with and without an offset and compares piece by piece. The tolerance of
// 1e-12 allows for the rounding of the added 5.8.
TEST(Builders, OffsetMovesEveryPiece) {
  const StructureParts origin = makeStructure(Structure::pavilion);
  const StructureParts moved = makeStructure(Structure::pavilion, {5.8, 0, 0});
  ASSERT_EQ(moved.pieces.size(), 11u);
  for (std::size_t i = 0; i < moved.pieces.size(); ++i) {
    EXPECT_EQ(moved.pieces[i].kind, BodyKind::fixed);
    expectNear(moved.pieces[i].position, origin.pieces[i].position + Vec3(5.8, 0, 0), 1e-12);
  }
}

TEST(Builders, PavilionRoofRestsOnItsPosts) {
  const StructureParts pavilion = makeStructure(Structure::pavilion);
  // Relies on emission order: the roof is the last piece and a post is the first. The underside of
  // the one must meet the top of the other.
  const Piece& roof = pavilion.pieces.back();
  EXPECT_EQ(roof.shape, Shape::beam);
  EXPECT_EQ(roof.material, Material::metal);
  const Piece& post = pavilion.pieces[0];
  EXPECT_NEAR(roof.position.y - roof.size.y / 2, post.position.y + post.size.y / 2, 1e-12);
}

TEST(Builders, NoPiecesStartInsideOneAnother) {
  // Stacked pieces may touch (courses rest on one another); none may start interpenetrating.
  constexpr double kTouching = 1e-9;
  for (Scenario scenario : scenarioCatalogue()) {
    SCOPED_TRACE(keyOf(scenario));
    const SceneDocument document = makeScene(scenario, "Overlap");
    for (std::size_t i = 0; i < document.pieces.size(); ++i) {
      // The underside is the centre less half the height, so a block 0.48 high at 0.24 gives
      // exactly 0. The margin absorbs rounding.
      EXPECT_GE(document.pieces[i].position.y - document.pieces[i].size.y / 2, -kTouching)
          << "below ground " << i;
      // Starting at i + 1 compares each pair once and keeps a piece from being tested against
      // itself; 50 pieces make 1225 pairs.
      for (std::size_t j = i + 1; j < document.pieces.size(); ++j) {
        EXPECT_LE(penetration(document.pieces[i], document.pieces[j]), kTouching)
            << "pieces " << i << " and " << j;
      }
    }
  }
  // Structures are checked again by themselves, since they can also be built outside a scenario.
  for (Structure structure : structureCatalogue()) {
    SCOPED_TRACE(keyOf(structure));
    const StructureParts parts = makeStructure(structure);
    for (std::size_t i = 0; i < parts.pieces.size(); ++i) {
      for (std::size_t j = i + 1; j < parts.pieces.size(); ++j) {
        EXPECT_LE(penetration(parts.pieces[i], parts.pieces[j]), kTouching) << "pieces " << i << " and " << j;
      }
    }
  }
}

// The empty scenario must leave the document's settings at their defaults, unlike gravity, for
// example, which sets 1.9 and a white environment.
TEST(Builders, EmptyKeepsTheDefaults) {
  const SceneDocument empty = makeScene(Scenario::empty, "Boş");
  EXPECT_TRUE(empty.pieces.empty());
  EXPECT_TRUE(empty.bonds.empty());
  EXPECT_EQ(empty.environment, Environment::industrial);
  EXPECT_EQ(empty.gravity, 9.81);
  EXPECT_EQ(empty.speed, 1);
  EXPECT_EQ(empty.camera, defaultCamera());
  EXPECT_EQ(empty.light, defaultLight());
}

}  // namespace
}  // namespace molvar
