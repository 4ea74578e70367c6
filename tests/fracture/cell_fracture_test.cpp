#include "fracture/cell_fracture.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>

#include <glm/geometric.hpp>

#include "base/seeded_random.h"
#include "fracture/shape_geometry.h"
#include "scene/catalogue.h"
#include "solid_checks.h"

namespace molvar {
namespace {

// A unit cube around the origin as six quads, counter-clockwise from outside.
std::vector<FacePolygon> unitCube() {
  const double h = 0.5;
  return {
      {{{h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}}},      // +x
      {{{-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h}}},  // -x
      {{{-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}}},      // +y
      {{{-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}}},  // -y
      {{{-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}}},      // +z
      {{{-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}}},  // -z
  };
}

TEST(ClipPolygons, HalvesACubeAndCapsTheCut) {
  const auto cube = unitCube();
  const auto half = clipPolygons(cube, {0, 1, 0}, 0);
  // -y comes through unchanged, +y vanishes, the four sides are cut, and a cap closes the cut.
  ASSERT_EQ(half.size(), 6u);
  EXPECT_EQ(half[2].points, cube[3].points);
  EXPECT_FALSE(half[2].interior);
  for (int i : {0, 1, 3, 4}) EXPECT_EQ(half[i].points.size(), 4u);
  EXPECT_TRUE(half[5].interior);
  // |n.y| ≥ 0.9: the cap is ordered about the x reference axis, starting in the (-x, -z) quadrant.
  const std::vector<Vec3> cap{{-0.5, 0, -0.5}, {-0.5, 0, 0.5}, {0.5, 0, 0.5}, {0.5, 0, -0.5}};
  EXPECT_EQ(half[5].points, cap);
  EXPECT_NEAR(testing::volumeOf(half), 0.5, 1e-15);
}

TEST(ClipPolygons, CapRunsCounterClockwiseAboutAnyNormal) {
  const std::vector<Vec3> normals{{0, 0, 1}, {0.6, 0, -0.8}, {0.3, 0.89, 0.1}, {-0.2, -0.95, 0.1}, {1, 0, 0}};
  for (Vec3 normal : normals) {
    normal = glm::normalize(normal);
    SCOPED_TRACE(normal.x + 10 * normal.y + 100 * normal.z);
    const auto clipped = clipPolygons(unitCube(), normal, 0.1);
    ASSERT_TRUE(clipped.back().interior);
    const auto& cap = clipped.back().points;
    ASSERT_GE(cap.size(), 3u);
    for (std::size_t k = 0; k < cap.size(); ++k) {
      const Vec3 turn = glm::cross(cap[(k + 1) % cap.size()] - cap[k], cap[(k + 2) % cap.size()] - cap[k]);
      EXPECT_GT(glm::dot(turn, normal), 0.0);
    }
    EXPECT_EQ(testing::meshSolidFault(buildPolygonMesh(clipped, {0, 0, 0}, {1, 1, 1}, Shape::block), 1e-6),
              "");
  }
}

TEST(ClipPolygons, CornersOnThePlaneStayAndJoinTheCap) {
  // The plane x + y ≤ 0 runs through the corners (0.5, -0.5, ±0.5) and (-0.5, 0.5, ±0.5) within ε.
  const Vec3 normal = glm::normalize(Vec3{1, 1, 0});
  const auto clipped = clipPolygons(unitCube(), normal, 0.000003);
  const auto& cap = clipped.back();
  ASSERT_TRUE(cap.interior);
  EXPECT_EQ(cap.points.size(), 4u);
  // The -x face (the first left, as +x vanishes) is wholly kept, with its corners on the plane among its
  // points.
  EXPECT_EQ(clipped[0].points, unitCube()[1].points);
  EXPECT_NEAR(testing::volumeOf(clipped), 0.5, 1e-5);
}

TEST(ClipPolygons, PlanesThatMissTheBodyChangeItWholeOrEmptyIt) {
  const auto cube = unitCube();
  const auto kept = clipPolygons(cube, {0, 0, 1}, 0.6);
  ASSERT_EQ(kept.size(), cube.size());
  for (std::size_t i = 0; i < cube.size(); ++i) EXPECT_EQ(kept[i].points, cube[i].points);
  EXPECT_TRUE(clipPolygons(cube, {0, 0, 1}, -0.6).empty());
}

TEST(ClipPolygons, APlaneTouchingAFaceAddsNoSecondCopyOfIt) {
  // The +z face lies on the plane: nothing is beyond, so nothing changes and no cap repeats the face.
  const auto cube = unitCube();
  const auto touched = clipPolygons(cube, {0, 0, 1}, 0.5 - 0.000004);
  ASSERT_EQ(touched.size(), cube.size());
  for (const FacePolygon& polygon : touched) EXPECT_FALSE(polygon.interior);
}

TEST(ClipPolygons, APlaneLeavingOnlyAFaceLeavesNothing) {
  // Everything but the -z face is beyond; what would be left is that face alone, with no volume.
  EXPECT_TRUE(clipPolygons(unitCube(), {0, 0, 1}, -0.5 + 0.000004).empty());
}

TEST(FractureSeedPoints, DrawXYZPerSeedInsideTheCentralBox) {
  const Vec3 size{2, 1, 4};
  const auto seeds = fractureSeedPoints("abc", size, Material::concrete);
  ASSERT_EQ(seeds.size(), 7u);
  SeededRandom random("abc");
  const double rx = random.next(), ry = random.next(), rz = random.next();
  EXPECT_EQ(seeds[0], (Vec3{2 * (rx - 0.5) * 0.71, 1 * (ry - 0.5) * 0.71, 4 * (rz - 0.5) * 0.71}));
  for (const Vec3& s : seeds) {
    EXPECT_LE(std::abs(s.x), 0.71);
    EXPECT_LE(std::abs(s.y), 0.355);
    EXPECT_LE(std::abs(s.z), 1.42);
  }
}

TEST(FractureShards, MaterialsSetTheNumberOfCells) {
  struct Case {
    Material material;
    std::size_t seeds;
  };
  const std::vector<Case> cases{{Material::glass, 9},    {Material::metal, 3}, {Material::wood, 6},
                                {Material::concrete, 7}, {Material::brick, 7}, {Material::stone, 7},
                                {Material::ceramic, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(keyOf(c.material)));
    EXPECT_EQ(fracturePattern(c.material).seedCount, c.seeds);
    // A cube has room for every cell.
    const auto shards = fractureShards("piece-7", Shape::cube, {1, 1, 1}, c.material);
    EXPECT_LE(shards.size(), c.seeds);
    EXPECT_GE(shards.size(), c.seeds - 1);
  }
}

TEST(FractureShards, SizesWithoutVolumeGiveNoShards) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  for (const Vec3& size : {Vec3{0, 1, 1}, Vec3{1, nan, 1}, Vec3{1, 1, inf}, Vec3{0, 0, 0}}) {
    for (Shape shape : {Shape::block, Shape::ramp, Shape::rock}) {
      EXPECT_TRUE(fractureShards("void", shape, size, Material::concrete).empty());
    }
  }
}

TEST(FractureShards, DifferentPiecesBreakDifferently) {
  const auto a = fractureShards("5d1f1f7e-0000-4000-8000-000000000001", Shape::block, {1.45, 0.55, 0.83},
                                Material::concrete);
  const auto b = fractureShards("5d1f1f7e-0000-4000-8000-000000000002", Shape::block, {1.45, 0.55, 0.83},
                                Material::concrete);
  ASSERT_FALSE(a.empty());
  ASSERT_FALSE(b.empty());
  EXPECT_NE(a[0].center, b[0].center);
}

TEST(FractureShards, ShardRecordsDescribeTheirCell) {
  const Vec3 size{1.45, 0.55, 0.83};
  const auto shards = fractureShards("record", Shape::block, size, Material::concrete);
  ASSERT_GE(shards.size(), 2u);
  for (const Shard& shard : shards) {
    const Mesh& mesh = *shard.geometry;
    // The distinct mesh corners, back in the piece's frame.
    std::vector<Vec3> corners;
    for (const MeshVertex& v : mesh.vertices) {
      addUniquePoint(corners, shard.center + Vec3{v.position[0], v.position[1], v.position[2]});
    }
    ASSERT_EQ(shard.vertices.size(), 3 * corners.size());
    Vec3 mean{0, 0, 0}, low{1e9}, high{-1e9};
    for (std::size_t i = 0; i < corners.size(); ++i) {
      mean += corners[i];
      low = glm::min(low, corners[i]);
      high = glm::max(high, corners[i]);
      const Vec3 collider{shard.vertices[3 * i], shard.vertices[3 * i + 1], shard.vertices[3 * i + 2]};
      // On the segment from the centre to its corner, at 96.5 % of the way.
      EXPECT_LT(glm::length(collider - (corners[i] - shard.center) * 0.965), 1e-6);
    }
    EXPECT_LT(glm::length(mean / double(corners.size()) - shard.center), 1e-6);
    EXPECT_LT(glm::length(high - low - shard.size), 1e-6);
  }
}

TEST(FractureShards, OuterFacesAreGroupZeroAndCutFacesGroupOne) {
  const Vec3 size{0.78, 0.32, 0.46};
  const auto body = hullPolygons(shapeOutline(Shape::brick, size));
  const auto onBodySurface = [&](const Vec3& p) {
    for (const FacePolygon& face : body) {
      const Vec3 n =
          glm::normalize(glm::cross(face.points[1] - face.points[0], face.points[2] - face.points[0]));
      if (std::abs(glm::dot(n, p - face.points[0])) < 1e-6) return true;
    }
    return false;
  };
  const auto shards = fractureShards("groups", Shape::brick, size, Material::brick);
  for (const Shard& shard : shards) {
    const Mesh& mesh = *shard.geometry;
    EXPECT_GT(mesh.groups[0].count, 0u);
    EXPECT_GT(mesh.groups[1].count, 0u);
    for (int group = 0; group < 2; ++group) {
      const DrawGroup& range = mesh.groups[group];
      for (std::uint32_t i = range.start; i < range.start + range.count; i += 3) {
        // A triangle's centroid lies on the body's surface exactly for the outer group. (A fan over
        // corners in line along a cap's rim, within the point tolerance, gives flat triangles on the
        // surface; they show nothing.)
        std::array<Vec3, 3> corner;
        for (int k = 0; k < 3; ++k) {
          const auto& p = mesh.vertices[mesh.indices[i + k]].position;
          corner[k] = shard.center + Vec3{p[0], p[1], p[2]};
        }
        const double longest =
            std::max({glm::length(corner[1] - corner[0]), glm::length(corner[2] - corner[1]),
                      glm::length(corner[0] - corner[2])});
        const double height = glm::length(glm::cross(corner[1] - corner[0], corner[2] - corner[0])) / longest;
        if (height < 2 * kPointTolerance) continue;
        const Vec3 centroid = corner[0] + corner[1] + corner[2];
        EXPECT_EQ(onBodySurface(centroid / 3.0), group == 0);
      }
    }
    // Outer corners carry the whole brick's box-projected coordinates at the same point (on the
    // main faces; a chamfer's 45° tie may fall either way).
    for (std::uint32_t i = 0; i < mesh.groups[0].count; ++i) {
      const MeshVertex& v = mesh.vertices[mesh.indices[i]];
      const Vec3 p = shard.center + Vec3{v.position[0], v.position[1], v.position[2]};
      const double ax = std::abs(v.normal[0]), ay = std::abs(v.normal[1]), az = std::abs(v.normal[2]);
      if (std::max({ax, ay, az}) < 0.9) continue;
      const double u = (ax > az && ax > ay) ? p.z / size.z + 0.5 : p.x / size.x + 0.5;
      const double w = (ay > ax && ay > az) ? p.z / size.z + 0.5 : p.y / size.y + 0.5;
      EXPECT_NEAR(v.uv[0], u, 1e-5);
      EXPECT_NEAR(v.uv[1], w, 1e-5);
    }
  }
}

}  // namespace
}  // namespace molvar

TEST(CutCell, NamesOnlyTheCellsInsideTheCut) {
  const std::vector<int> cut{10, 11, 12};
  struct Case {
    const char* name;
    int index;
    const int* cell;
  };
  const Case cases[] = {
      {"the first cell", 0, &cut[0]},
      {"the last cell", 2, &cut[2]},
      {"just past the cut", 3, nullptr},
      {"a negative index borrows no cell", -1, nullptr},
      {"the most negative index", std::numeric_limits<int>::min(), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(molvar::cutCell(cut, c.index), c.cell);
  }
  EXPECT_EQ(molvar::cutCell(std::vector<int>{}, 0), nullptr);
}
