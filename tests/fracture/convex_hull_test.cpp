/*
 * Runs convexHullTriangles over degenerate, box, random, noisy and shape-outline points, and
 * judges the index triples it returns by topology and geometry, not against stored triangles.
 * Several tests hand their points and the result to expectSoundHull, with a tolerance suited to
 * the coordinates. The noisy cube test repeats the edge check itself and allows a much looser
 * plane bound. Random points come from generators seeded with fixed strings.
 */
#include "fracture/convex_hull.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include <glm/geometric.hpp>

#include "base/seeded_random.h"
#include "fracture/shape_geometry.h"

namespace molvar {
namespace {

// Closed, outward and convex: every directed edge meets its reverse once, and no input point lies
// above any triangle's plane.
void expectSoundHull(const std::vector<Vec3>& points, const std::vector<HullTriangle>& triangles,
                     double tolerance) {
  // Triangle (0, 1, 2) adds 0→1, 1→2 and 2→0, so its neighbour across the first edge must add 1→0.
  // A count of 2 means two triangles run along an edge the same way. A failed ASSERT leaves only
  // this helper, and the calling test goes on.
  std::map<std::pair<std::uint32_t, std::uint32_t>, int> edges;
  for (const HullTriangle& t : triangles) {
    for (int k = 0; k < 3; ++k) ++edges[{t[k], t[(k + 1) % 3]}];
  }
  for (const auto& [edge, count] : edges) {
    ASSERT_EQ(count, 1);
    ASSERT_EQ(edges.count({edge.second, edge.first}), 1u);
  }
  // Only indices some triangle uses count as V, so points inside the hull don't upset the final
  // formula: 8 used corners need 2 × 8 - 4 = 12 triangles.
  std::set<std::uint32_t> used;
  for (const HullTriangle& t : triangles) {
    used.insert(t.begin(), t.end());
    const Vec3 normal = glm::cross(points[t[1]] - points[t[0]], points[t[2]] - points[t[0]]);
    // A zero-area triangle has no direction to normalise, so it is ruled out before the division.
    ASSERT_GT(glm::length(normal), 0.0);
    const Vec3 unit = glm::normalize(normal);
    for (const Vec3& p : points) ASSERT_LE(glm::dot(unit, p - points[t[0]]), tolerance);
  }
  // A closed triangulated sphere: F = 2V - 4.
  EXPECT_EQ(triangles.size(), 2 * used.size() - 4);
}

std::vector<Vec3> boxCorners(const Vec3& half) {
  std::vector<Vec3> corners;
  for (double x : {-1.0, 1.0}) {
    for (double y : {-1.0, 1.0}) {
      for (double z : {-1.0, 1.0}) corners.push_back(Vec3{x, y, z} * half);
    }
  }
  return corners;
}

TEST(ConvexHull, TooFewOrFlatPointsGiveNothing) {
  struct Case {
    const char* name;
    std::vector<Vec3> points;
  };
  // The tilted grid lies in x - y + z = 0, so its points spread along all three axes although they
  // enclose no volume.
  const std::vector<Case> cases{
      {"none", {}},
      {"three", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}},
      {"four in a plane", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}},
      {"on a line", {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {-1, -1, -1}}},
      {"one point repeated", {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}}},
      {"a grid in a tilted plane", {{0, 0, 0}, {1, 1, 0}, {0, 1, 1}, {1, 2, 1}, {2, 2, 0}, {0, 2, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(convexHullTriangles(c.points).empty());
  }
}

TEST(ConvexHull, DropsPointsInsideAndOnTheFaces) {
  std::vector<Vec3> points = boxCorners({0.5, 0.25, 1.5});
  // A 5 × 5 grid on each face (edges and corners included again), plus inner points.
  for (int axis = 0; axis < 3; ++axis) {
    for (double side : {-1.0, 1.0}) {
      for (int i = 0; i <= 4; ++i) {
        for (int j = 0; j <= 4; ++j) {
          Vec3 p{0, 0, 0};
          p[axis] = side;
          // Steps 0 to 4 give -1, -0.5, 0, 0.5 and 1, all exact in binary, so the grid's corners
          // repeat those of boxCorners bit for bit.
          p[(axis + 1) % 3] = -1 + i * 0.5;
          p[(axis + 2) % 3] = -1 + j * 0.5;
          points.push_back(p * Vec3{0.5, 0.25, 1.5});
        }
      }
    }
  }
  points.push_back({0, 0, 0});
  points.push_back({0.2, -0.1, 1.0});
  const auto triangles = convexHullTriangles(points);
  // Two triangles on each of six faces. Every extra point kept on an edge or a face would add two
  // more.
  ASSERT_EQ(triangles.size(), 12u);
  expectSoundHull(points, triangles, 1e-12);
}

TEST(ConvexHull, EnclosesRandomClouds) {
  struct Case {
    const char* name;
    Vec3 offset;
    double scale;
    int count;
  };
  const std::vector<Case> cases{
      {"unit cloud", {0, 0, 0}, 1, 200},
      {"small cloud", {0, 0, 0}, 0.01, 60},
      {"cloud far from the origin", {150, -80, 200}, 2, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SeededRandom random(c.name);
    std::vector<Vec3> points;
    for (int i = 0; i < c.count; ++i) {
      const Vec3 p{random.next() - 0.5, random.next() - 0.5, random.next() - 0.5};
      points.push_back(c.offset + p * c.scale);
    }
    // Rounding error grows with the size of the coordinates, so the bound does too: about 1e-9 for
    // the unit cloud, but 2.6e-7 for the far one, whose offset is some 262 long.
    expectSoundHull(points, convexHullTriangles(points), 1e-9 * (c.scale + glm::length(c.offset)));
  }
}

TEST(ConvexHull, SettlesPointsScatteredAboutItsFacesByAboutTheTolerance) {
  // Points on the six faces of a cube, each pushed off its face by up to `noise`: near the hull's own
  // tolerance, where telling coplanar from bent is hardest.
  SeededRandom random("noisy faces");
  for (double noise : {1e-11, 1e-10, 4e-10, 1e-9, 3e-9, 1e-8}) {
    for (int trial = 0; trial < 20; ++trial) {
      SCOPED_TRACE(::testing::Message() << "noise " << noise << " #" << trial);
      std::vector<Vec3> points;
      for (int i = 0; i < 150; ++i) {
        Vec3 p{random.next() - 0.5, random.next() - 0.5, random.next() - 0.5};
        // Snaps one coordinate to a face: the cast truncates to axis 0, 1 or 2, which relies on
        // next() staying below 1.
        p[static_cast<int>(random.next() * 3)] = random.next() < 0.5 ? -0.5 : 0.5;
        points.push_back(p + Vec3{random.next() - 0.5, random.next() - 0.5, random.next() - 0.5} * noise);
      }
      const auto triangles = convexHullTriangles(points);
      ASSERT_FALSE(triangles.empty());
      std::map<std::pair<std::uint32_t, std::uint32_t>, int> edges;
      for (const HullTriangle& t : triangles) {
        for (int k = 0; k < 3; ++k) ++edges[{t[k], t[(k + 1) % 3]}];
      }
      for (const auto& [edge, count] : edges) {
        ASSERT_EQ(count, 1);
        ASSERT_EQ(edges.count({edge.second, edge.first}), 1u);
      }
      // A triangle without area would fail here as well: its normal becomes NaN, and no comparison
      // with NaN holds.
      for (const HullTriangle& t : triangles) {
        const Vec3 normal =
            glm::normalize(glm::cross(points[t[1]] - points[t[0]], points[t[2]] - points[t[0]]));
        // Within ten millionths of the coordinates' scale (1.5 here), the loosest bound the builder
        // accepts.
        for (const Vec3& p : points) ASSERT_LE(glm::dot(normal, p - points[t[0]]), 1.5e-5);
      }
    }
  }
}

TEST(ConvexHull, KeepsEveryCornerOfEachShapeOutline) {
  struct Case {
    Shape shape;
    std::size_t corners;
  };
  const std::vector<Case> cases{{Shape::block, 24},  {Shape::ramp, 6},  {Shape::cylinder, 28},
                                {Shape::sphere, 70}, {Shape::rock, 45}, {Shape::module, 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(keyOf(c.shape)));
    const auto outline = shapeOutline(c.shape, {1.3, 0.7, 0.9});
    const auto triangles = convexHullTriangles(outline);
    std::set<std::uint32_t> used;
    for (const HullTriangle& t : triangles) used.insert(t.begin(), t.end());
    // Each expected count is the full length of that shape's outline, so an outline point lost
    // inside the hull or merged with another shows up here.
    EXPECT_EQ(used.size(), c.corners);
    expectSoundHull(outline, triangles, 1e-12);
  }
}

}  // namespace
}  // namespace molvar
