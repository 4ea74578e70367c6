#include "render/logic/crease_edges.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include <glm/geometric.hpp>

#include "fracture/cell_fracture.h"
#include "fracture/shape_geometry.h"

namespace molvar {
namespace {

Mesh boxMesh(const Vec3& size) {
  std::vector<Vec3> corners;
  for (double x : {-0.5, 0.5}) {
    for (double y : {-0.5, 0.5}) {
      for (double z : {-0.5, 0.5}) corners.push_back(Vec3(x, y, z) * size);
    }
  }
  return buildPolygonMesh(hullPolygons(corners), Vec3(0, 0, 0), size, Shape::block);
}

// A round body fine enough that neighbouring faces fold by well under the outline angle.
Mesh fineSphere(int rings, int segments) {
  std::vector<Vec3> points{{0, 1, 0}, {0, -1, 0}};
  for (int r = 1; r < rings; ++r) {
    const double polar = r * std::numbers::pi / rings;
    for (int s = 0; s < segments; ++s) {
      const double azimuth = s * 2 * std::numbers::pi / segments;
      points.push_back(
          {std::sin(polar) * std::cos(azimuth), std::cos(polar), std::sin(polar) * std::sin(azimuth)});
    }
  }
  return buildPolygonMesh(hullPolygons(points), Vec3(0, 0, 0), Vec3(2, 2, 2), Shape::sphere);
}

struct Segment {
  Vec3 a;
  Vec3 b;
};

std::vector<Segment> segmentsOf(const std::vector<float>& floats) {
  std::vector<Segment> segments;
  for (std::size_t i = 0; i + 5 < floats.size(); i += 6) {
    segments.push_back(
        {{floats[i], floats[i + 1], floats[i + 2]}, {floats[i + 3], floats[i + 4], floats[i + 5]}});
  }
  return segments;
}

TEST(CreaseEdgesTest, ABoxIsOutlinedByExactlyItsTwelveEdges) {
  const Vec3 size(2, 1, 0.5);
  const std::vector<float> floats = creaseEdges(boxMesh(size));
  ASSERT_EQ(floats.size() % 6, 0u);
  const std::vector<Segment> segments = segmentsOf(floats);
  ASSERT_EQ(segments.size(), 12u);
  int alongAxis[3] = {0, 0, 0};
  for (const Segment& s : segments) {
    const Vec3 d = glm::abs(s.b - s.a);
    // Every segment runs along one axis for that axis' full extent, between two corners.
    for (int axis = 0; axis < 3; ++axis) {
      if (std::abs(d[axis] - size[axis]) < 1e-6 && glm::length(d) - d[axis] < 1e-6) ++alongAxis[axis];
    }
    for (const Vec3& end : {s.a, s.b}) EXPECT_NEAR(glm::length(glm::abs(end) - size / 2.0), 0, 1e-6);
  }
  EXPECT_EQ(alongAxis[0], 4);
  EXPECT_EQ(alongAxis[1], 4);
  EXPECT_EQ(alongAxis[2], 4);
}

TEST(CreaseEdgesTest, TheBevelledBoxShowsTheChamferEdgesThatFoldBeyondTheAngle) {
  // The chamfers meet the faces at 45 degrees and the corner triangles at about 35.3 degrees.
  const auto block = shapeGeometry(Shape::block, Vec3(1.45, 0.55, 0.83));
  struct Case {
    const char* name;
    double degrees;
    std::size_t segments;
  };
  const Case cases[] = {
      {"outline angle", kOutlineCreaseDegrees, 48},
      {"between the two folds", 40, 24},
      {"beyond both folds", 50, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(creaseEdges(*block, c.degrees).size(), 6 * c.segments);
  }
}

TEST(CreaseEdgesTest, SmoothRingsGiveNoEdgesBelowTheAngle) {
  const Mesh sphere = fineSphere(24, 48);
  EXPECT_TRUE(creaseEdges(sphere).empty());
  EXPECT_FALSE(creaseEdges(sphere, 1).empty());
}

TEST(CreaseEdgesTest, OutlinesTheOpenBorderButNotTheDiagonalOfAFlatQuad) {
  Mesh quad;
  quad.vertices = {{{0, 0, 0}, {}, {}}, {{1, 0, 0}, {}, {}}, {{1, 1, 0}, {}, {}}, {{0, 1, 0}, {}, {}}};
  quad.indices = {0, 1, 2, 0, 2, 3};
  EXPECT_EQ(creaseEdges(quad).size(), 4u * 6);
}

TEST(CreaseEdgesTest, MergesCornersThatDifferByLessThanTheTolerance) {
  Mesh box = boxMesh(Vec3(1, 1, 1));
  // Each face's own copy of a corner drifts a little, as float rounding of cut geometry does.
  for (std::size_t i = 0; i < box.vertices.size(); ++i) {
    const float nudge = (i % 3 == 0 ? 3e-5f : i % 3 == 1 ? -3e-5f : 0.0f);
    box.vertices[i].position[0] += nudge;
    box.vertices[i].position[2] -= nudge;
  }
  EXPECT_EQ(creaseEdges(box).size(), 12u * 6);
  // A tolerance finer than the drift leaves every face with its own open border.
  EXPECT_GT(creaseEdges(box, kOutlineCreaseDegrees, 1e-6).size(), 12u * 6);
}

TEST(CreaseEdgesTest, IgnoresDegenerateTrianglesAndIndicesOutOfRange) {
  Mesh box = boxMesh(Vec3(1, 1, 1));
  box.indices.insert(box.indices.end(), {0, 0, 1, 0, 1, 999});
  EXPECT_EQ(creaseEdges(box).size(), 12u * 6);
  EXPECT_TRUE(creaseEdges(Mesh{}).empty());
}

// With no fold large enough, only open borders remain: a closed body has none.
constexpr double kOnlyOpenBorders = 180;

TEST(CreaseEdgesTest, ShapesAndShardsAreClosedOnceCornersAreMerged) {
  for (Shape shape : shapeCatalogue()) {
    SCOPED_TRACE(keyOf(shape));
    EXPECT_TRUE(creaseEdges(*shapeGeometry(shape, Vec3(1.2, 0.7, 0.9)), kOnlyOpenBorders).empty());
  }
  const auto shards = fractureShards("outline", Shape::block, Vec3(1.45, 0.55, 0.83), Material::concrete);
  ASSERT_FALSE(shards.empty());
  for (const Shard& shard : shards) {
    EXPECT_TRUE(creaseEdges(*shard.geometry, kOnlyOpenBorders).empty());
    EXPECT_FALSE(creaseEdges(*shard.geometry).empty());
  }
}

TEST(CreaseEdgeCacheTest, BuildsOncePerGeometryAndForgetsGeometryThatIsGone) {
  CreaseEdgeCache cache;
  auto box = std::make_shared<const Mesh>(boxMesh(Vec3(1, 1, 1)));
  const CreaseEdgeCache::Segments first = cache.get(box);
  EXPECT_EQ(first->size(), 12u * 6);
  EXPECT_EQ(cache.get(box), first);
  EXPECT_EQ(cache.size(), 1u);

  box.reset();
  auto other = std::make_shared<const Mesh>(boxMesh(Vec3(2, 1, 1)));
  const CreaseEdgeCache::Segments second = cache.get(other);
  EXPECT_NE(second, first);
  EXPECT_EQ(cache.size(), 1u);        // the released box's entry went on this miss
  EXPECT_EQ(first->size(), 12u * 6);  // segments already handed out stay valid

  EXPECT_TRUE(cache.get(nullptr)->empty());
}

}  // namespace
}  // namespace molvar
