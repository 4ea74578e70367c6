/*
 * Checks the scenery around the stage as plain data, without drawing it. stageLayout lists boxes,
 * lamps and flags for an environment, propSurface gives each prop material its look, and boxMesh
 * and mergedPropMesh turn the boxes into triangles. The order of the boxes matters to these tests:
 * in the halls the seeded details come last, after the hall itself. The closing-wall test also
 * ties the layout to cameraRoom, the space in which the camera may move.
 */
#include "render/logic/stage_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include <glm/geometric.hpp>

#include "render/logic/color.h"

namespace molvar {
namespace {

std::size_t countOf(const StageLayout& layout, PropMaterial material) {
  return static_cast<std::size_t>(std::count_if(layout.boxes.begin(), layout.boxes.end(),
                                                [&](const PropBox& b) { return b.material == material; }));
}

// Braces carry no label of their own, so they are recognized by their exact size together with a
// tilt.
bool hasBraces(const StageLayout& layout) {
  return std::any_of(layout.boxes.begin(), layout.boxes.end(),
                     [](const PropBox& b) { return b.size == Vec3(0.13, 0.2, 2.1) && b.tilt != 0; });
}

TEST(StageLayout, OutdoorIsAQuarryUnderTheSky) {
  const StageLayout layout = stageLayout(Environment::outdoor);
  EXPECT_TRUE(layout.sky);
  EXPECT_FALSE(layout.sign);
  EXPECT_TRUE(layout.lamps.empty());
  EXPECT_EQ(countOf(layout, PropMaterial::rock), 16u);
  EXPECT_EQ(countOf(layout, PropMaterial::wall), 9u);
  // 16 rocks and 9 walls add up to all 25 boxes, so no other material is present outdoors.
  EXPECT_EQ(layout.boxes.size(), 25u);
  for (const PropBox& box : layout.boxes) {
    if (box.material != PropMaterial::rock) continue;
    EXPECT_LE(box.center.z, -27);
    EXPECT_GE(box.center.z, -33);
    EXPECT_LE(std::abs(box.tilt), 0.225);
  }
}

TEST(StageLayout, WhiteHallHasPanelsInsteadOfFittings) {
  const StageLayout layout = stageLayout(Environment::white);
  EXPECT_FALSE(layout.sky);
  EXPECT_FALSE(layout.sign);
  EXPECT_TRUE(layout.lamps.empty());
  EXPECT_FALSE(hasBraces(layout));
  EXPECT_EQ(countOf(layout, PropMaterial::cabinet), 0u);
  // Three light strips and three ceiling panels glow.
  EXPECT_EQ(countOf(layout, PropMaterial::glow), 6u);
}

TEST(StageLayout, IndustrialAndNightDifferOnlyInLampsAndMaterials) {
  const StageLayout industrial = stageLayout(Environment::industrial);
  const StageLayout night = stageLayout(Environment::night);
  EXPECT_TRUE(industrial.sign);
  EXPECT_TRUE(hasBraces(industrial));
  // Asserted, not merely expected, because the lamps are indexed just below.
  ASSERT_EQ(industrial.lamps.size(), 2u);
  ASSERT_EQ(night.lamps.size(), 2u);
  EXPECT_EQ(industrial.lamps[0].intensity, 16);
  EXPECT_EQ(night.lamps[0].intensity, 102);
  EXPECT_EQ(night.lamps[1].position, Vec3(5.5, 4, -7.9));
  // The details are seeded per stage, so only the hall itself lines up box for box.
  const std::size_t hallBoxes = industrial.boxes.size() - 16 - 6;  // 16 details, 6 of them with lids
  ASSERT_EQ(industrial.boxes.size(), night.boxes.size());
  // Stops before the last 22 boxes, the 16 details and 6 lids, whose seed differs between the two
  // stages.
  for (std::size_t i = 0; i < hallBoxes; ++i) {
    EXPECT_EQ(industrial.boxes[i].size, night.boxes[i].size) << i;
    EXPECT_EQ(industrial.boxes[i].center, night.boxes[i].center) << i;
  }
  EXPECT_NE(propSurface(PropMaterial::glow, Environment::night),
            propSurface(PropMaterial::glow, Environment::industrial));
}

TEST(StageLayout, IsTheSameOnEveryBuild) {
  const StageLayout first = stageLayout(Environment::night);
  // Another stage is built in between, so random state carried over from one build to the next
  // would show up as shifted boxes.
  stageLayout(Environment::industrial);
  const StageLayout again = stageLayout(Environment::night);
  ASSERT_EQ(first.boxes.size(), again.boxes.size());
  for (std::size_t i = 0; i < first.boxes.size(); ++i) {
    EXPECT_EQ(first.boxes[i].center, again.boxes[i].center);
    EXPECT_EQ(first.boxes[i].tilt, again.boxes[i].tilt);
  }
}

TEST(StageLayout, DetailsLineTheBackOfTheStage) {
  for (const Environment environment : {Environment::industrial, Environment::white, Environment::night}) {
    SCOPED_TRACE(std::string(keyOf(environment)));
    const StageLayout layout = stageLayout(environment);
    // The last 22 boxes are the 16 details and their 6 lids. Adding boxes after them in the layout
    // would make this slice pick the wrong ones.
    const auto details = std::vector<PropBox>(layout.boxes.end() - 22, layout.boxes.end());
    for (const PropBox& box : details) {
      // The small allowance keeps a box placed right on the limit from failing through rounding.
      EXPECT_GE(box.center.x, -9.45 - 1e-9);
      EXPECT_LE(box.center.x, 11.55 + 1e-9);
      EXPECT_GE(box.center.z, -8.4 - 1e-9);
      EXPECT_LE(box.center.z, -7.05 + 1e-9);
    }
  }
}

// Each hall is closed around the camera's room: a wall beyond each of its four sides, reaching from the
// floor to the roof and from one neighbouring wall to the other, and the roof over all of it, so that no
// view from inside sees past the set.
TEST(StageLayout, EveryHallClosesAroundTheCamerasRoom) {
  struct Span {
    double low;
    double high;
  };
  // A box's extent along one axis, from its centre and half its size. Tilt is not considered.
  const auto span = [](const PropBox& box, int axis) {
    return Span{box.center[axis] - box.size[axis] / 2, box.center[axis] + box.size[axis] / 2};
  };
  // Touching ends count as covered, so walls that meet exactly close a corner.
  const auto covers = [](Span outer, Span inner) {
    return outer.low <= inner.low && outer.high >= inner.high;
  };
  for (const Environment environment : {Environment::industrial, Environment::white, Environment::night}) {
    SCOPED_TRACE(std::string(keyOf(environment)));
    const StageLayout layout = stageLayout(environment);
    const std::optional<CameraRoom> room = cameraRoom(environment);
    ASSERT_TRUE(room);
    // The nearest box beyond a side of the room (on `axis`, towards +1 or -1) that spans the room on both
    // other axes (a wall from the floor up, the roof across).
    const auto wallBeyond = [&](int axis, int side) -> const PropBox* {
      const PropBox* nearest = nullptr;
      // The distance from the room's side to the near face of the box. It is negative when the box
      // reaches into the room or lies on the other side, and such boxes are skipped.
      const auto gap = [&](const PropBox& box) {
        const Span s = span(box, axis);
        return side > 0 ? s.low - room->max[axis] : room->min[axis] - s.high;
      };
      for (const PropBox& box : layout.boxes) {
        if (gap(box) < 0) continue;
        bool spans = true;
        for (int other = 0; other < 3; ++other) {
          if (other == axis) continue;
          // Along y the span starts at the floor, 0, not at the room's lower limit, so a wall that
          // floats above the floor does not count.
          const Span inner{other == 1 ? 0.0 : room->min[other], room->max[other]};
          spans = spans && covers(span(box, other), inner);
        }
        if (spans && (!nearest || gap(box) < gap(*nearest))) nearest = &box;
      }
      return nearest;
    };
    // Axis 1 is y, so this is the nearest box above the room that covers it in x and z.
    const PropBox* roof = wallBeyond(1, 1);
    ASSERT_NE(roof, nullptr);
    // The first index is the axis, 0 for x and 1 for z; the second is the side, 0 for low and 1
    // for high. The pointers refer into layout.boxes, which stays unchanged while they are used.
    const PropBox* walls[2][2] = {{wallBeyond(0, -1), wallBeyond(0, 1)},
                                  {wallBeyond(2, -1), wallBeyond(2, 1)}};
    for (int a = 0; a < 2; ++a) {
      // For a = 0 the wall faces along x, runs across z, and its neighbours are the z walls in row
      // 1; for a = 1 the roles swap.
      const int axis = a == 0 ? 0 : 2;
      const int across = a == 0 ? 2 : 0;
      const int other = 1 - a;
      for (int side = 0; side < 2; ++side) {
        SCOPED_TRACE("axis " + std::to_string(axis) + (side ? " +" : " -"));
        const PropBox* wall = walls[a][side];
        // The checks below dereference this wall and both neighbours, so a missing one has to end
        // the test here.
        ASSERT_NE(wall, nullptr);
        ASSERT_NE(walls[other][0], nullptr);
        ASSERT_NE(walls[other][1], nullptr);
        EXPECT_TRUE(covers(span(*wall, 1), {0, span(*roof, 1).low})) << "floor to roof";
        // From the inner face of one neighbouring wall to the other's: the corners are closed.
        EXPECT_TRUE(covers(span(*wall, across),
                           {span(*walls[other][0], across).high, span(*walls[other][1], across).low}));
        // The roof must reach the inner faces of both opposite walls, or a gap would open between
        // them and it.
        EXPECT_TRUE(covers(span(*roof, axis), {span(*walls[a][0], axis).high, span(*walls[a][1], axis).low}));
      }
    }
    // The stored views of the scenarios stand inside.
    EXPECT_TRUE(room->contains(defaultCamera().position));
    EXPECT_TRUE(room->contains(Vec3(10, 8, 13)));
  }
}

// Walls take only some of the concrete maps: colour is set, rough is not. Steel and trim are
// compared exactly, since their colours come straight from the same conversion, and trim differs
// between white and night.
TEST(PropSurface, WallsUseTheConcreteTexturesAndGlowIsUnlit) {
  const SurfaceSpec wall = propSurface(PropMaterial::wall, Environment::outdoor);
  EXPECT_EQ(wall.colorMap, (TextureKey{Material::concrete, TextureMap::color}));
  EXPECT_EQ(wall.normalScale, 0.42);
  EXPECT_FALSE(wall.roughMap);
  EXPECT_TRUE(propSurface(PropMaterial::glow, Environment::white).unlit);
  EXPECT_EQ(propSurface(PropMaterial::steel, Environment::white).baseColor, linearHex("#9ea19a"));
  EXPECT_EQ(propSurface(PropMaterial::trim, Environment::white).baseColor, linearHex("#aeb3b1"));
  EXPECT_EQ(propSurface(PropMaterial::trim, Environment::night).baseColor, linearHex("#5c5950"));
}

TEST(BoxMesh, KeepsWallTexturesAtTheirScale) {
  // One texture repeat covers 2.8 units, so a wall 38 long repeats about 13.6 times and keeps the
  // grain's size on walls of any length.
  const TextureScale back = wallTextureScale({38, 11.5, 0.36});
  EXPECT_NEAR(back.u, 38 / 2.8, 1e-12);
  EXPECT_NEAR(back.v, 11.5 / 2.8, 1e-12);
  // 0.5 / 2.8 would be only 0.18 of the texture; the scale is held at 0.8 at the least.
  EXPECT_EQ(wallTextureScale({0.5, 0.14, 0.75}).u, 0.8);
  const Mesh mesh = boxMesh({2, 4, 6}, 3, 2);
  // Six faces of four vertices each: corners are not shared, since each face needs its own normal.
  // Two triangles per face make 36 indices.
  ASSERT_EQ(mesh.vertices.size(), 24u);
  ASSERT_EQ(mesh.indices.size(), 36u);
  float maxU = 0;
  for (const auto& v : mesh.vertices) {
    maxU = std::max(maxU, v.uv[0]);
    // The size is the full extent, so the vertices lie at half of 2, 4 and 6 from the centre.
    EXPECT_NEAR(std::abs(v.position[0]), 1, 1e-6);
    EXPECT_NEAR(std::abs(v.position[1]), 2, 1e-6);
    EXPECT_NEAR(std::abs(v.position[2]), 3, 1e-6);
  }
  EXPECT_FLOAT_EQ(maxU, 3);
  // Every triangle winds counter-clockwise seen from outside.
  for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
    const auto& a = mesh.vertices[mesh.indices[t]];
    const auto& b = mesh.vertices[mesh.indices[t + 1]];
    const auto& c = mesh.vertices[mesh.indices[t + 2]];
    const glm::vec3 pa(a.position[0], a.position[1], a.position[2]);
    const glm::vec3 pb(b.position[0], b.position[1], b.position[2]);
    const glm::vec3 pc(c.position[0], c.position[1], c.position[2]);
    const glm::vec3 n(a.normal[0], a.normal[1], a.normal[2]);
    EXPECT_GT(glm::dot(glm::cross(pb - pa, pc - pa), n), 0) << t;
  }
}

}  // namespace
}  // namespace molvar

namespace molvar {
namespace {

// All boxes of one material become a single mesh, with 24 vertices and 36 indices for each.
TEST(MergedPropMesh, HoldsEveryBoxOfItsMaterialInPlace) {
  const StageLayout layout = stageLayout(Environment::outdoor);
  const Mesh rocks = mergedPropMesh(layout, PropMaterial::rock);
  EXPECT_EQ(rocks.vertices.size(), 16u * 24);
  EXPECT_EQ(rocks.groups[0].count, 16u * 36);
  // A material with no boxes in the layout gives an empty mesh, not an error.
  EXPECT_TRUE(mergedPropMesh(layout, PropMaterial::cabinet).vertices.empty());
  const Mesh barriers = mergedPropMesh(layout, PropMaterial::wall);
  // The limits start far on the wrong side, so the first vertex replaces both.
  float minX = 1e9f;
  float maxX = -1e9f;
  for (const auto& v : barriers.vertices) {
    minX = std::min(minX, v.position[0]);
    maxX = std::max(maxX, v.position[0]);
  }
  // The barriers reach 10.025 to either side. Boxes merged without their own positions would all
  // pile up around the origin and fall short of that.
  EXPECT_NEAR(minX, -9 - 1.025, 1e-4);
  EXPECT_NEAR(maxX, 9 + 1.025, 1e-4);
}

}  // namespace
}  // namespace molvar
