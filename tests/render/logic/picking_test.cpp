/*
 * These tests follow a pointer position on its way to a picked triangle: pointerNdc turns pixels
 * into normalized coordinates, rayAt turns those into a world ray, and rayGround or pick
 * intersects it. A PickTarget joins a mesh to a position, rotation and scale, and pick returns the
 * nearest front-facing hit with its point, distance and both world and local normals. Most cases
 * use a plain box whose faces lie at easily computed places, and the last one sweeps the whole
 * shape catalogue.
 */
#include "render/logic/picking.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>

#include "fracture/shape_geometry.h"

namespace molvar {
namespace {

// The default tolerance leaves room for mesh positions being stored as floats while rays and
// expected points are doubles.
void expectNear(const Vec3& got, const Vec3& expected, double tolerance = 1e-6) {
  EXPECT_NEAR(got.x, expected.x, tolerance);
  EXPECT_NEAR(got.y, expected.y, tolerance);
  EXPECT_NEAR(got.z, expected.z, tolerance);
}

// A plain box with sharp edges, made of its hull's triangles.
Mesh boxMesh(const Vec3& size) {
  // Eight corners at plus and minus half the size, so the box is centred on its own origin and a
  // target's position is its centre.
  std::vector<Vec3> corners;
  for (double x : {-0.5, 0.5}) {
    for (double y : {-0.5, 0.5}) {
      for (double z : {-0.5, 0.5}) corners.push_back(Vec3(x, y, z) * size);
    }
  }
  return buildPolygonMesh(hullPolygons(corners), Vec3(0, 0, 0), size, Shape::block);
}

// The direction is normalized so that a hit's distance is a length in world units. The two points
// must differ, as a zero vector has no direction.
Ray rayThrough(const Vec3& from, const Vec3& to) { return {from, glm::normalize(to - from)}; }

TEST(PointerNdcTest, MapsTheSurfaceCornersAndRefusesAnEmptySurface) {
  // The surface starts at (10, 20) and measures 400 × 300. Its top left corner maps to (-1, 1)
  // because y points up in normalized coordinates but down in pixels; the centre is 10 + 200 and
  // 20 + 150.
  const auto topLeft = pointerNdc(10, 20, 10, 20, 400, 300);
  ASSERT_TRUE(topLeft);
  EXPECT_DOUBLE_EQ(topLeft->x, -1);
  EXPECT_DOUBLE_EQ(topLeft->y, 1);
  const auto centre = pointerNdc(210, 170, 10, 20, 400, 300);
  ASSERT_TRUE(centre);
  EXPECT_DOUBLE_EQ(centre->x, 0);
  EXPECT_DOUBLE_EQ(centre->y, 0);
  // With no width or no height there is nothing to divide by, so the result is empty instead of
  // infinite.
  EXPECT_FALSE(pointerNdc(5, 5, 0, 0, 0, 300));
  EXPECT_FALSE(pointerNdc(5, 5, 0, 0, 400, 0));
}

// Checks rayAt by the way back: a point on the ray, projected by the camera's own matrices, has to
// land on the coordinates it came from.
TEST(RayAtTest, PassesThroughThePointThatProjectsToTheSameNdc) {
  PerspectiveCamera camera;
  camera.position = Vec3(10.2, 6.5, 15.5);
  camera.aspect = 1.6;
  camera.lookAt(Vec3(0, 2.42, 0));
  const glm::dmat4 viewProjection = camera.projectionMatrix() * camera.viewMatrix();
  for (const glm::dvec2 ndc :
       {glm::dvec2(0, 0), glm::dvec2(1, 1), glm::dvec2(-1, 0.3), glm::dvec2(0.6, -0.9)}) {
    SCOPED_TRACE(testing::Message() << ndc.x << ", " << ndc.y);
    const Ray ray = rayAt(camera, ndc);
    expectNear(ray.origin, camera.position);
    EXPECT_NEAR(glm::length(ray.direction), 1, 1e-12);
    // The distance 7 is arbitrary, since points in front of the camera along one ray share a
    // projection. Dividing by w below completes the perspective.
    const glm::dvec4 clip = viewProjection * glm::dvec4(ray.at(7), 1);
    EXPECT_NEAR(clip.x / clip.w, ndc.x, 1e-9);
    EXPECT_NEAR(clip.y / clip.w, ndc.y, 1e-9);
  }
  expectNear(rayAt(camera, {0, 0}).direction, camera.viewDirection());
}

TEST(RayGroundTest, MeetsTheGroundOnlyInFront) {
  // The ground is the plane y = 0, so a ray that starts above it and is aimed at (3, 0, 2) meets
  // it exactly there.
  const auto hit = rayGround(rayThrough(Vec3(1, 4, 0), Vec3(3, 0, 2)));
  ASSERT_TRUE(hit);
  expectNear(*hit, {3, 0, 2});
  EXPECT_FALSE(rayGround(rayThrough(Vec3(1, 4, 0), Vec3(3, 5, 2))));  // above the horizon
  EXPECT_FALSE(rayGround({Vec3(0, 1, 0), Vec3(1, 0, 0)}));            // level with the ground
}

class PickTest : public ::testing::Test {
 protected:
  // Half sizes are 1, 0.5 and 0.5. The unequal length along x lets the rotation test tell the axes
  // apart.
  Mesh box = boxMesh(Vec3(2, 1, 1));
};

TEST_F(PickTest, HitsEachFaceOfABoxWithItsOutwardNormal) {
  // Centred at (3, 1, -2), the box spans x 2 to 4, y 0.5 to 1.5 and z -2.5 to -1.5; the points in
  // the table lie on those six planes, off centre.
  const PickTarget target = makePickTarget(box, "box", Vec3(3, 1, -2));
  struct Case {
    const char* name;
    Vec3 from;
    Vec3 point;
    Vec3 normal;
  };
  const Case cases[] = {
      {"top", {3.4, 9, -2.1}, {3.4, 1.5, -2.1}, {0, 1, 0}},
      {"bottom", {2.5, -9, -2}, {2.5, 0.5, -2}, {0, -1, 0}},
      {"+x", {9, 1.2, -1.8}, {4, 1.2, -1.8}, {1, 0, 0}},
      {"-x", {-9, 0.9, -2.3}, {2, 0.9, -2.3}, {-1, 0, 0}},
      {"+z", {3.7, 1, 5}, {3.7, 1, -1.5}, {0, 0, 1}},
      {"-z", {2.2, 1.1, -9}, {2.2, 1.1, -2.5}, {0, 0, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Ray ray = rayThrough(c.from, c.point);
    const auto hit = pick(std::span(&target, 1), ray);
    ASSERT_TRUE(hit);
    expectNear(hit->point, c.point);
    expectNear(hit->normal, c.normal);
    // The target is neither rotated nor scaled, so the local and world normals coincide here.
    expectNear(hit->localNormal, c.normal);
    EXPECT_LT(glm::dot(hit->normal, ray.direction), 0);
    EXPECT_NEAR(hit->distance, glm::distance(c.from, c.point), 1e-9);
    EXPECT_EQ(hit->id, "box");
  }
}

TEST_F(PickTest, ReturnsTheNearestOfSeveralAlongTheRay) {
  // The nearest target stands second in the list, so returning the first or the last hit would
  // fail. Its front face lies at z = -4 + 0.5 = -3.5.
  const std::vector<PickTarget> targets{makePickTarget(box, "far", Vec3(0, 0, -12)),
                                        makePickTarget(box, "near", Vec3(0, 0, -4)),
                                        makePickTarget(box, "middle", Vec3(0, 0, -8))};
  const Ray ray{Vec3(0.1, 0.2, 0), Vec3(0, 0, -1)};
  const auto hit = pick(targets, ray);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->id, "near");
  EXPECT_EQ(hit->index, 1u);
  expectNear(hit->point, {0.1, 0.2, -3.5});
}

TEST_F(PickTest, MissesWhatIsBesideBehindOrAroundTheOrigin) {
  const std::vector<PickTarget> targets{makePickTarget(box, "a", Vec3(0, 0, -5))};
  // The box reaches 1 along x, so a ray at 1.2 passes beside it. The grazing ray crosses the front
  // plane z = -4.5 at (1.01, 0.51), only 0.01 outside the corner at (1, 0.5).
  struct Case {
    const char* name;
    Ray ray;
  };
  const Case cases[] = {
      {"beside", {Vec3(1.2, 0, 0), Vec3(0, 0, -1)}},
      {"pointing away", {Vec3(0, 0, 0), Vec3(0, 0, 1)}},
      {"grazing past a corner", rayThrough(Vec3(0, 0, 0), Vec3(1.01, 0.51, -4.5))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(pick(targets, c.ray));
  }
  // An empty list is valid input and gives no hit.
  EXPECT_FALSE(pick({}, Ray{}));
}

// From inside, the ray meets the surrounding box's faces from behind, and those don't count. The
// first front face on its way belongs to the second box, at z = -3.5.
TEST_F(PickTest, LetsARayFromInsideAPieceThroughToTheNextOne) {
  const std::vector<PickTarget> targets{makePickTarget(box, "around", Vec3(0, 0, 0)),
                                        makePickTarget(box, "beyond", Vec3(0, 0, -4))};
  const auto hit = pick(targets, {Vec3(0, 0, 0), Vec3(0, 0, -1)});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->id, "beyond");
  expectNear(hit->point, {0, 0, -3.5});
}

TEST_F(PickTest, FollowsRotationAndScale) {
  // Turned a quarter about y, the box's 2 m length lies along z.
  PickTarget turned =
      makePickTarget(box, "turned", Vec3(0, 0, 0), glm::angleAxis(std::numbers::pi / 2, Vec3(0, 1, 0)));
  // A quarter turn about y carries local -x to world +z. The ray along z therefore meets the box
  // at half its length, z = 1, and the local normal names the -x face.
  auto hit = pick(std::span(&turned, 1), {Vec3(0, 0, 9), Vec3(0, 0, -1)});
  ASSERT_TRUE(hit);
  expectNear(hit->point, {0, 0, 1});
  expectNear(hit->normal, {0, 0, 1});
  expectNear(hit->localNormal, {-1, 0, 0});

  // Tilted by 30 degrees about z, the top face's normal tilts with it.
  const double tilt = std::numbers::pi / 6;
  PickTarget tilted = makePickTarget(box, "tilted", Vec3(0, 0, 0), glm::angleAxis(tilt, Vec3(0, 0, 1)));
  hit = pick(std::span(&tilted, 1), {Vec3(0, 9, 0), Vec3(0, -1, 0)});
  ASSERT_TRUE(hit);
  // The up vector turned by 30 degrees is (-0.5, 0.866, 0). The tilted plane stays 0.5 from the
  // centre, so straight above the centre it is met at 0.5 / cos 30° = 0.577.
  expectNear(hit->normal, {-std::sin(tilt), std::cos(tilt), 0});
  EXPECT_NEAR(hit->point.y, 0.5 / std::cos(tilt), 1e-9);

  // Scaled three times along x, the +x face moves out to 3 m.
  PickTarget scaled = makePickTarget(box, "scaled", Vec3(0, 0, 0));
  // The scale is set after the target was made, so pick has to take it into account itself: half
  // the length, 1, becomes 3.
  scaled.scale = Vec3(3, 1, 1);
  hit = pick(std::span(&scaled, 1), {Vec3(9, 0.2, 0.1), Vec3(-1, 0, 0)});
  ASSERT_TRUE(hit);
  expectNear(hit->point, {3, 0.2, 0.1});
  expectNear(hit->normal, {1, 0, 0});
}

TEST(PickNormalTest, AStretchedSlopeTiltsItsNormalAwayFromTheStretch) {
  // One triangle in the plane x + y = 1, facing (1, 1, 0).
  Mesh slope;
  // The corners' own normals are left empty, so the expected normal follows from the winding: the
  // cross product of the edges points along (1, 1, 0).
  slope.vertices = {{{1, 0, -1}, {}, {}}, {{0, 1, 1}, {}, {}}, {{1, 0, 1}, {}, {}}};
  slope.indices = {0, 1, 2};
  PickTarget target = makePickTarget(slope, "slope");
  target.scale = Vec3(2, 1, 1);  // now the plane x / 2 + y = 1
  // Unscaled, the aimed point is (0.5, 0.5, 0), the middle of the edge between the first two
  // corners, so a hit right on an edge has to count.
  const auto hit = pick(std::span(&target, 1), rayThrough(Vec3(5, 5, 0), Vec3(1, 0.5, 0)));
  ASSERT_TRUE(hit);
  expectNear(hit->point, {1, 0.5, 0});
  // A normal is divided by the scale, not multiplied: (1, 1) becomes (1 / 2, 1). Multiplying would
  // give (2, 1), which is not perpendicular to the stretched plane.
  expectNear(hit->normal, glm::normalize(Vec3(0.5, 1, 0)));
  expectNear(hit->localNormal, glm::normalize(Vec3(1, 1, 0)));
  // From behind, the slope lets the ray through.
  EXPECT_FALSE(pick(std::span(&target, 1), rayThrough(Vec3(-5, -5, 0), Vec3(1, 0.5, 0))));
}

TEST(PickNormalTest, AFlattenedOrBrokenTargetIsSkipped) {
  Mesh box = boxMesh(Vec3(1, 1, 1));
  PickTarget flat = makePickTarget(box, "flat");
  // A zero scale cannot be inverted to bring the ray into local space. Both this target and the
  // one without a mesh lie in the ray's path and must be passed over without a crash.
  flat.scale = Vec3(1, 0, 1);
  PickTarget broken = makePickTarget(box, "broken");
  broken.mesh = nullptr;
  const std::vector<PickTarget> targets{flat, broken};
  EXPECT_FALSE(pick(targets, {Vec3(0, 5, 0), Vec3(0, -1, 0)}));
}

TEST(PickShapeTest, PointsPickedOnEveryShapeLieOnItsSurface) {
  for (Shape shape : shapeCatalogue()) {
    SCOPED_TRACE(keyOf(shape));
    const auto mesh = shapeGeometry(shape, Vec3(1.3, 0.9, 1.1));
    PickTarget target =
        makePickTarget(*mesh, "piece", Vec3(0.5, 1, -0.3), glm::normalize(glm::dquat(0.9, 0.2, -0.3, 0.1)));
    target.bounds = {};  // measured by pick itself
    int hits = 0;
    for (int k = 0; k < 24; ++k) {
      // Steps of 15 degrees around the piece, with the height swinging between -2.4 and 2.4, so
      // the rays also come from above and below.
      const double angle = k * 2 * std::numbers::pi / 24;
      const Vec3 from =
          target.position + 6.0 * Vec3(std::cos(angle), 0.4 * std::sin(3 * angle), std::sin(angle));
      const auto hit = pick(std::span(&target, 1), rayThrough(from, target.position));
      if (!hit) continue;
      ++hits;
      // The hit point lies in the plane of the hit triangle.
      const Vec3 local = glm::conjugate(target.rotation) * (hit->point - target.position);
      // Triangle t starts at index 3t. A vector from that corner to the hit point lies in the
      // plane when its dot product with the normal is 0.
      const auto& corner = mesh->vertices[mesh->indices[3 * hit->triangle]].position;
      EXPECT_NEAR(glm::dot(local - Vec3(corner[0], corner[1], corner[2]), hit->localNormal), 0, 1e-5);
      EXPECT_LT(glm::dot(hit->normal, glm::normalize(target.position - from)), 0);
    }
    EXPECT_EQ(hits, 24);  // every ray aims at the centre of a convex piece
  }
}

}  // namespace
}  // namespace molvar
