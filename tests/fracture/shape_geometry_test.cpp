/*
 * Follows a shape from its key and size to a mesh, stage by stage: shapeOutline gives points,
 * hullPolygons turns them into outward triangles, and buildPolygonMesh adds centred positions,
 * normals, texture coordinates and index groups. shapeGeometry is tested as a cache of finished
 * meshes. That cache outlives a single test, so the tests that use it clear it first. Point order
 * is part of what is checked, as several tests address outline points by index.
 */
#include "fracture/shape_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <thread>

#include <glm/geometric.hpp>

#include "scene/catalogue.h"
#include "solid_checks.h"

namespace molvar {
namespace {

using testing::meshSolidFault;

TEST(ShapeOutline, RampIsAWedgeRisingTowardsPlusX) {
  const auto points = shapeOutline(Shape::ramp, {2, 1, 4});
  // Size (2, 1, 4) is centred on the origin, giving x = ±1, y = ±0.5 and z = ±2. Only x = 1 has
  // points at y = 0.5, which makes the wedge. The vectors are compared in order, so reordering the
  // outline fails too.
  const std::vector<Vec3> expected{{-1, -0.5, -2}, {-1, -0.5, 2}, {1, -0.5, -2},
                                   {1, -0.5, 2},   {1, 0.5, -2},  {1, 0.5, 2}};
  EXPECT_EQ(points, expected);
}

TEST(ShapeOutline, BoxBevelIsAShareOfTheSmallestExtent) {
  const auto points = shapeOutline(Shape::panel, {1, 0.04, 1});
  ASSERT_EQ(points.size(), 24u);
  // The thin y extent sets the bevel for all three axes: y comes in from 0.02 to 0.01792, and x
  // and z from 0.5 to 0.49792.
  const double bevel = 0.052 * 0.04;
  EXPECT_DOUBLE_EQ(bevel, 0.00208);
  // The first corner group: sx = sy = sz = -1.
  EXPECT_EQ(points[0], (Vec3{-0.5, -(0.02 - bevel), -(0.5 - bevel)}));
  // Each corner yields three points. Point k of a group reaches the full half extent on axis k and
  // is pulled in by the bevel on the other two.
  EXPECT_EQ(points[1], (Vec3{-(0.5 - bevel), -0.02, -(0.5 - bevel)}));
  EXPECT_EQ(points[2], (Vec3{-(0.5 - bevel), -(0.02 - bevel), -0.5}));
  // sz is the innermost loop, sx the outermost.
  EXPECT_EQ(points[3].z, 0.5 - bevel);
  // The index is 3 × corner + axis. Corner 2 has sy = 1, so its y point is 3 × 2 + 1 = 7; corner 4
  // is the first with sx = 1, so its x point is 12.
  EXPECT_EQ(points[7].y, 0.02);
  EXPECT_EQ(points[12].x, 0.5);
}

TEST(ShapeOutline, EveryOtherKeyTakesTheBevelledBox) {
  for (Shape shape :
       {Shape::block, Shape::cube, Shape::beam, Shape::panel, Shape::brick, Shape::glass, Shape::metal}) {
    SCOPED_TRACE(std::string(keyOf(shape)));
    EXPECT_EQ(shapeOutline(shape, {1, 2, 3}), shapeOutline(Shape::block, {1, 2, 3}));
  }
}

TEST(ShapeOutline, RingShapesHaveTheirPointCounts) {
  struct Case {
    Shape shape;
    std::size_t count;
  };
  for (const Case& c :
       {Case{Shape::cylinder, 28}, Case{Shape::sphere, 70}, Case{Shape::rock, 45}, Case{Shape::module, 30}}) {
    SCOPED_TRACE(std::string(keyOf(c.shape)));
    EXPECT_EQ(shapeOutline(c.shape, {1, 1, 1}).size(), c.count);
  }
}

TEST(ShapeOutline, CylinderRingsAreTurnedByTheirHeight) {
  const Vec3 size{0.76, 1.04, 0.5};
  const auto points = shapeOutline(Shape::cylinder, size);
  ASSERT_EQ(points.size(), 28u);
  for (int k = 0; k < 14; ++k) {
    SCOPED_TRACE(k);
    for (const auto& [ring, height] : {std::pair{0, -1.0}, std::pair{1, 1.0}}) {
      const Vec3& p = points[ring * 14 + k];
      // The bottom ring is turned by -0.12 and the top by +0.12 radians, so they stand 0.24 apart,
      // a little over half the step of 0.449 between neighbouring points.
      const double angle = k * 2 * std::numbers::pi / 14 + 0.12 * height;
      EXPECT_EQ(p.y, height * size.y / 2);
      EXPECT_NEAR(p.x, std::cos(angle) * size.x / 2, 1e-15);
      EXPECT_NEAR(p.z, std::sin(angle) * size.z / 2, 1e-15);
    }
  }
}

TEST(ShapeOutline, RocksShareOneOutlineScaledToTheirSize) {
  const auto rock = shapeOutline(Shape::rock, {1, 0.75, 0.95});
  EXPECT_EQ(shapeOutline(Shape::rock, {1, 0.75, 0.95}), rock);
  const auto twice = shapeOutline(Shape::rock, {2, 1.5, 1.9});
  ASSERT_EQ(twice.size(), rock.size());
  // Doubling is exact in binary floating point, so the scaled rock must match to the last bit.
  // This holds only while the jitter doesn't depend on the size.
  for (std::size_t i = 0; i < rock.size(); ++i) EXPECT_EQ(twice[i], rock[i] * 2.0);
  // The jitter really moves points off the ideal ring, within 79 % to 100 % of it.
  const auto smooth = shapeOutline(Shape::sphere, {1, 0.75, 0.95});
  bool jittered = false;
  // Points 9 to 17 form one ring. Dividing by the half extents 0.5 and 0.475 undoes the scaling,
  // and dividing by the ring's own radius 0.75 leaves just the jitter factor.
  for (int i = 9; i < 18; ++i) {
    const double radius = std::hypot(rock[i].x / 0.5, rock[i].z / 0.475) / 0.75;
    EXPECT_GE(radius, 0.79 - 1e-12);
    EXPECT_LE(radius, 1 + 1e-12);
    jittered = jittered || std::abs(radius - 1) > 0.01;
  }
  EXPECT_TRUE(jittered);
  EXPECT_NE(smooth.size(), rock.size());
}

TEST(AddUniquePoint, PointsCloserThanTheToleranceCountAsOne) {
  std::vector<Vec3> points;
  addUniquePoint(points, {0, 0, 0});
  addUniquePoint(points, {0.000009, 0, 0});
  // The distance is √2 × 0.000006, about 0.0000085, so it is below the tolerance of 0.00001
  // although the two offsets add up to more.
  addUniquePoint(points, {0, 0.000006, 0.000006});
  EXPECT_EQ(points.size(), 1u);
  // The first dropped point is only 0.000001 away from this one, yet it has no say: new points are
  // compared with kept points alone.
  addUniquePoint(points, {0.00001, 0, 0});  // exactly the tolerance away: distinct
  addUniquePoint(points, {0.5, 0.5, 0.5});
  ASSERT_EQ(points.size(), 3u);
  EXPECT_EQ(points[1], (Vec3{0.00001, 0, 0}));
}

TEST(HullPolygons, GivesOuterTrianglesOrNothing) {
  EXPECT_TRUE(hullPolygons({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}).empty());
  const auto polygons = hullPolygons(shapeOutline(Shape::ramp, {1, 1, 1}));
  // A wedge: two triangles and three rectangles, each rectangle split in two.
  ASSERT_EQ(polygons.size(), 8u);
  for (const FacePolygon& polygon : polygons) {
    EXPECT_EQ(polygon.points.size(), 3u);
    EXPECT_FALSE(polygon.interior);
  }
  // The wedge is half of its unit box. A triangle wound inwards would subtract from the sum and
  // miss this value.
  EXPECT_NEAR(testing::volumeOf(polygons), 0.5, 1e-12);
}

TEST(BuildPolygonMesh, FewerThanFourPointsGiveAnEmptyMesh) {
  const Mesh mesh =
      buildPolygonMesh(hullPolygons({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}), {0, 0, 0}, {1, 1, 1}, Shape::block);
  EXPECT_TRUE(mesh.vertices.empty());
  EXPECT_TRUE(mesh.indices.empty());
  // Both groups can be read even when the mesh is empty; they just cover no indices.
  EXPECT_EQ(mesh.groups[0].count, 0u);
  EXPECT_EQ(mesh.groups[1].count, 0u);
}

TEST(BuildPolygonMesh, OuterFacesComeFirstAndEachPolygonIsAFan) {
  // The cut polygon is passed first, so the order in the mesh has to come from the interior flag
  // and not from the input.
  const FacePolygon cut{{{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}}, true};
  const FacePolygon outer{{{0, 0, 0}, {0, 1, 0}, {1, 1, 0}}, false};
  const Vec3 center{0.5, 0.5, 0.5};
  const Mesh mesh = buildPolygonMesh({cut, outer}, center, {1, 1, 1}, Shape::block);
  ASSERT_EQ(mesh.vertices.size(), 7u);
  EXPECT_EQ(mesh.groups[0].start, 0u);
  EXPECT_EQ(mesh.groups[0].count, 3u);
  EXPECT_EQ(mesh.groups[1].start, 3u);
  EXPECT_EQ(mesh.groups[1].count, 6u);
  // The outer triangle owns vertices 0 to 2 and the cut 3 to 6, with none shared, so each polygon
  // keeps its own normals. The quad fans from vertex 3 into (3, 4, 5) and (3, 5, 6).
  const std::vector<std::uint32_t> indices{0, 1, 2, 3, 4, 5, 3, 5, 6};
  EXPECT_EQ(mesh.indices, indices);
  // Positions are centred; the outer triangle faces -z, the cap +z.
  EXPECT_EQ(mesh.vertices[3].position, (std::array<float, 3>{-0.5f, -0.5f, 0.5f}));
  EXPECT_EQ(mesh.vertices[0].normal, (std::array<float, 3>{0, 0, -1}));
  EXPECT_EQ(mesh.vertices[6].normal, (std::array<float, 3>{0, 0, 1}));
}

TEST(BuildPolygonMesh, PlanarProjectionFollowsTheDominantAxis) {
  struct Case {
    const char* name;
    FacePolygon polygon;
    std::array<float, 2> firstUv;  // of the polygon's first point, (0.1, 0.2, 0.3) in every case
  };
  const Vec3 p{0.1, 0.2, 0.3};
  // The two axes other than the dominant one supply the coordinates. Facing x, u comes from z and
  // v from y: 0.46 × 0.3 + 0.24 = 0.378 and 0.46 × 0.2 + 0.46 = 0.552. The tie cases have normals
  // along (1, 1, 0) and (1, 1, 1).
  const std::vector<Case> cases{
      {"facing x",
       {{p, p + Vec3{0, 1, 0}, p + Vec3{0, 0, 1}}},
       {float(0.46 * 0.3 + 0.24), float(0.46 * 0.2 + 0.46)}},
      {"facing y",
       {{p, p + Vec3{0, 0, 1}, p + Vec3{1, 0, 0}}},
       {float(0.46 * 0.1 + 0.19), float(0.46 * 0.3 + 0.41)}},
      {"facing z",
       {{p, p + Vec3{1, 0, 0}, p + Vec3{0, 1, 0}}},
       {float(0.46 * 0.1 + 0.09), float(0.46 * 0.2 + 0.28)}},
      // x and y tie: the tie falls to the later branch.
      {"x-y tie",
       {{p, p + Vec3{0, 0, 1}, p + Vec3{1, -1, 0}}},
       {float(0.46 * 0.1 + 0.19), float(0.46 * 0.3 + 0.41)}},
      // all three tie: the last branch.
      {"x-y-z tie",
       {{p, p + Vec3{1, -1, 0}, p + Vec3{0, 1, -1}}},
       {float(0.46 * 0.1 + 0.09), float(0.46 * 0.2 + 0.28)}},
      {"cut face of a brick",
       {{p, p + Vec3{0, 1, 0}, p + Vec3{0, 0, 1}}, true},
       {float(0.46 * 0.3 + 0.24), float(0.46 * 0.2 + 0.46)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A brick's cut faces take the planar projection like every face of the other shapes.
    const Shape shape = c.polygon.interior ? Shape::brick : Shape::block;
    // The centre is far from the origin to show that the projection uses the points before
    // centring. From centred positions, the first case would get u = 0.46 × -4.7 + 0.24 = -1.922
    // instead of 0.378.
    const Mesh mesh = buildPolygonMesh({c.polygon}, {5, 5, 5}, {2, 2, 2}, shape);
    ASSERT_EQ(mesh.vertices.size(), 3u);
    EXPECT_EQ(mesh.vertices[0].uv, c.firstUv);
  }
}

TEST(BuildPolygonMesh, BrickOuterFacesMapTheTextureOncePerFace) {
  const Vec3 size{0.78, 0.32, 0.46};
  const Mesh mesh =
      buildPolygonMesh(hullPolygons(shapeOutline(Shape::brick, size)), {0, 0, 0}, size, Shape::brick);
  int checked = 0;
  for (const MeshVertex& v : mesh.vertices) {
    const Vec3 p{v.position[0], v.position[1], v.position[2]};
    const auto near = [](float a, double b) { return std::abs(a - b) < 1e-6; };
    // Only flat faces pointing along a positive axis pass 0.999; the slanted bevel faces are
    // skipped. The texture spans the full size, so a bevelled face stops just short of its border:
    // x = 0.37336 gives u = 0.9787.
    if (v.normal[2] > 0.999f) {
      EXPECT_TRUE(near(v.uv[0], p.x / size.x + 0.5) && near(v.uv[1], p.y / size.y + 0.5));
      ++checked;
    } else if (v.normal[0] > 0.999f) {
      EXPECT_TRUE(near(v.uv[0], p.z / size.z + 0.5) && near(v.uv[1], p.y / size.y + 0.5));
      ++checked;
    } else if (v.normal[1] > 0.999f) {
      EXPECT_TRUE(near(v.uv[0], p.x / size.x + 0.5) && near(v.uv[1], p.z / size.z + 0.5));
      ++checked;
    }
  }
  // Without this count the test would pass even if no normal matched any branch.
  EXPECT_EQ(checked, 3 * 6);  // two triangles of three corners on each of the three faces
}

TEST(BuildPolygonMesh, EveryShapeIsASoundSolidOfItsOutline) {
  for (Shape shape : shapeCatalogue()) {
    SCOPED_TRACE(std::string(keyOf(shape)));
    const Vec3 size = shapeDefaults(shape).size;
    const auto polygons = hullPolygons(shapeOutline(shape, size));
    const Mesh mesh = buildPolygonMesh(polygons, {0, 0, 0}, size, shape);
    EXPECT_EQ(meshSolidFault(mesh, 1e-6), "");
    // An uncut shape has no interior polygons, so the first group must hold all the indices.
    EXPECT_EQ(mesh.groups[0].count, mesh.indices.size());
    EXPECT_EQ(mesh.groups[1].count, 0u);
    EXPECT_NEAR(testing::meshVolume(mesh), testing::volumeOf(polygons), 1e-6);
  }
}

TEST(ShapeGeometry, CachesOneMeshPerShapeAndExactSize) {
  clearShapeGeometry();
  const auto first = shapeGeometry(Shape::cube, {0.9, 0.9, 0.9});
  EXPECT_EQ(shapeGeometry(Shape::cube, {0.9, 0.9, 0.9}), first);
  // The next representable number already gets another mesh, so sizes are matched exactly, without
  // rounding.
  EXPECT_NE(shapeGeometry(Shape::cube, {0.9, 0.9, std::nextafter(0.9, 1.0)}), first);
  // Cube and block have equal outlines at equal sizes, but the shape is part of the key.
  EXPECT_NE(shapeGeometry(Shape::block, {0.9, 0.9, 0.9}), first);
  clearShapeGeometry();
  const auto rebuilt = shapeGeometry(Shape::cube, {0.9, 0.9, 0.9});
  // The shared pointers are compared by address. As `first` still holds the old mesh, its address
  // can't be reused, and a rebuilt mesh must differ.
  EXPECT_NE(rebuilt, first);
  EXPECT_EQ(rebuilt->indices, first->indices);
  // The holder's mesh outlives the cache entry.
  EXPECT_FALSE(first->vertices.empty());
}

TEST(ShapeGeometry, ThreadsAskingAtOnceShareOneMesh) {
  clearShapeGeometry();
  // Sized before any thread starts, so the elements stay put while each thread writes its own
  // through a reference. They are read only after all the joins.
  std::vector<std::shared_ptr<const Mesh>> meshes(4);
  std::vector<std::thread> threads;
  for (auto& mesh : meshes)
    threads.emplace_back([&mesh] { mesh = shapeGeometry(Shape::rock, {1, 0.75, 0.95}); });
  for (auto& thread : threads) thread.join();
  for (const auto& mesh : meshes) EXPECT_EQ(mesh, meshes[0]);
}

}  // namespace
}  // namespace molvar
