// Property checks over every shape, material and a spread of sizes and seeds: each shard is a sound
// convex solid, and the cells of one cut fill the body without overlapping.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include <glm/geometric.hpp>

#include "base/seeded_random.h"
#include "fracture/cell_fracture.h"
#include "fracture/shape_geometry.h"
#include "scene/catalogue.h"
#include "solid_checks.h"

namespace molvar {
namespace {

struct SizeCase {
  const char* name;
  Vec3 size;  // zero: the shape's default
  // Corners within the point tolerance of a cut count as on it, which shifts the cut by up to that
  // tolerance over part of its area; on a piece of a few centimetres that is more than a millionth of
  // the volume.
  bool fillWithinTolerance = false;
};

const std::vector<SizeCase> kSizes{
    {"default", {0, 0, 0}},          {"smallest fragment source", {0.04, 0.04, 0.04}, true},
    {"thin slab", {1.2, 0.05, 0.9}}, {"long bar", {6, 0.3, 0.2}},
    {"largest", {14, 14, 14}},
};
const std::vector<const char*> kSeeds{"a", "4b7c0e2a-91f3-4d6e-8a55-2f0c9e1b7d34", "Köprü-3"};

Vec3 sizeFor(const SizeCase& c, Shape shape) { return c.size.x > 0 ? c.size : shapeDefaults(shape).size; }

std::string traceOf(Shape shape, Material material, const SizeCase& size, const char* seed) {
  return std::string(keyOf(shape)) + " " + std::string(keyOf(material)) + " " + size.name + " '" + seed + "'";
}

bool sameBits(const Vec3& a, const Vec3& b) { return std::memcmp(&a, &b, sizeof(Vec3)) == 0; }

bool identical(const Shard& a, const Shard& b) {
  const Mesh& m = *a.geometry;
  const Mesh& n = *b.geometry;
  return sameBits(a.center, b.center) && sameBits(a.size, b.size) && a.vertices == b.vertices &&
         m.indices == n.indices && m.vertices.size() == n.vertices.size() &&
         std::memcmp(m.vertices.data(), n.vertices.data(), m.vertices.size() * sizeof(MeshVertex)) == 0 &&
         m.groups[0].count == n.groups[0].count && m.groups[1].count == n.groups[1].count;
}

TEST(ShardSolidity, EveryShardIsASoundConvexSolidAndRepeatsExactly) {
  for (Shape shape : shapeCatalogue()) {
    for (Material material : materialCatalogue()) {
      for (const SizeCase& sizeCase : kSizes) {
        for (const char* seed : kSeeds) {
          SCOPED_TRACE(traceOf(shape, material, sizeCase, seed));
          const Vec3 size = sizeFor(sizeCase, shape);
          const auto shards = fractureShards(seed, shape, size, material);
          ASSERT_LE(shards.size(), fracturePattern(material).seedCount);
          const double bodyVolume = testing::volumeOf(hullPolygons(shapeOutline(shape, size)));
          double total = 0;
          for (const Shard& shard : shards) {
            // Corners within the point tolerance of a cut count as on it, so a cell is convex to
            // within that tolerance.
            ASSERT_EQ(testing::meshSolidFault(*shard.geometry, 2 * kPointTolerance), "");
            ASSERT_GE(std::min({shard.size.x, shard.size.y, shard.size.z}), kMinShardExtent);
            total += testing::meshVolume(*shard.geometry);
          }
          EXPECT_LE(total, bodyVolume * (1 + 1e-5));
          const auto again = fractureShards(seed, shape, size, material);
          ASSERT_EQ(again.size(), shards.size());
          for (std::size_t i = 0; i < shards.size(); ++i) EXPECT_TRUE(identical(shards[i], again[i]));
        }
      }
    }
  }
}

TEST(ShardSolidity, CellsFillTheBodyWithoutOverlapping) {
  for (Shape shape : shapeCatalogue()) {
    for (Material material : materialCatalogue()) {
      for (const SizeCase& sizeCase : kSizes) {
        for (const char* seed : kSeeds) {
          SCOPED_TRACE(traceOf(shape, material, sizeCase, seed));
          const Vec3 size = sizeFor(sizeCase, shape);
          const auto body = hullPolygons(shapeOutline(shape, size));
          const auto seeds = fractureSeedPoints(seed, size, material);
          const Vec3 weights = fracturePattern(material).weights;
          const double bodyVolume = testing::volumeOf(body);
          double total = 0;
          double cutArea = 0;
          for (std::size_t i = 0; i < seeds.size(); ++i) {
            const auto cell = fractureCell(body, seeds, i, weights);
            for (const FacePolygon& polygon : cell) {
              if (polygon.interior) cutArea += testing::areaOf(polygon);
            }
            const double volume = testing::volumeOf(cell);
            ASSERT_GE(volume, -1e-12 * bodyVolume);
            total += volume;
            // Each cell keeps to its own side of every bisector, so no two cells overlap.
            for (const Vec3& p : testing::cornersOf(cell)) {
              for (std::size_t j = 0; j < seeds.size(); ++j) {
                if (j == i) continue;
                const Vec3 n = glm::normalize((seeds[j] - seeds[i]) * weights);
                ASSERT_LE(glm::dot(n, p) - glm::dot(n, (seeds[i] + seeds[j]) / 2.0), 2 * kPointTolerance);
              }
            }
          }
          const double slack = sizeCase.fillWithinTolerance ? kPointTolerance * cutArea : 1e-6 * bodyVolume;
          EXPECT_NEAR(total, bodyVolume, slack);
        }
      }
    }
  }
}

TEST(ShardSolidity, ThinPiecesLoseOnlyTheirThinCells) {
  // A ramp's sharp edge and a small rock leave cells far thinner than a fragment may be; a pane just
  // thicker than the least extent loses none, as every cell spans its thickness.
  struct Case {
    const char* name;
    Shape shape;
    Vec3 size;
    Material material;
    bool losesCells;
  };
  const std::vector<Case> cases{{"low ramp", Shape::ramp, {1.8, 0.05, 1.2}, Material::glass, true},
                                {"small rock", Shape::rock, {0.05, 0.04, 0.05}, Material::stone, true},
                                {"thin pane", Shape::glass, {1.2, 0.9, 0.016}, Material::glass, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto body = hullPolygons(shapeOutline(c.shape, c.size));
    int thinCells = 0;
    for (int n = 0; n < 40; ++n) {
      const std::string seed = "thin-" + std::to_string(n);
      SCOPED_TRACE(seed);
      // The cells that may become shards, in seed order.
      const auto seeds = fractureSeedPoints(seed, c.size, c.material);
      std::vector<Vec3> usableSizes;
      for (std::size_t i = 0; i < seeds.size(); ++i) {
        const auto corners =
            testing::cornersOf(fractureCell(body, seeds, i, fracturePattern(c.material).weights));
        if (corners.size() < 4) continue;
        Vec3 low{1e9}, high{-1e9};
        for (const Vec3& p : corners) low = glm::min(low, p), high = glm::max(high, p);
        const Vec3 extent = high - low;
        if (std::min({extent.x, extent.y, extent.z}) < kMinShardExtent) {
          ++thinCells;
        } else {
          usableSizes.push_back(extent);
        }
      }
      const auto shards = fractureShards(seed, c.shape, c.size, c.material);
      ASSERT_EQ(shards.size(), usableSizes.size());
      for (std::size_t i = 0; i < shards.size(); ++i) {
        EXPECT_EQ(shards[i].size, usableSizes[i]);
        ASSERT_EQ(testing::meshSolidFault(*shards[i].geometry, 2 * kPointTolerance), "");
      }
    }
    EXPECT_EQ(thinCells > 0, c.losesCells);
  }
}

TEST(ShardSolidity, RandomShapesSizesAndMaterialsStaySound) {
  // Sizes from 1.5 cm to 14 m on each axis independently, so that needle-like pieces come up too.
  SeededRandom random("stress");
  for (int n = 0; n < 2000; ++n) {
    const Shape shape = shapeCatalogue()[static_cast<std::size_t>(random.next() * 12)];
    const Material material = materialCatalogue()[static_cast<std::size_t>(random.next() * 7)];
    Vec3 size;
    for (int axis = 0; axis < 3; ++axis)
      size[axis] = kMinShardExtent * std::pow(14 / kMinShardExtent, random.next());
    std::string seed = "s";  // "s1788" gives a needle-like rock whose cut faces tilt on kept corners
    seed += std::to_string(n);
    for (const Shard& shard : fractureShards(seed, shape, size, material)) {
      ASSERT_EQ(testing::meshSolidFault(*shard.geometry, 2 * kPointTolerance), "")
          << seed << " " << keyOf(shape) << " " << keyOf(material) << " " << size.x << " " << size.y << " "
          << size.z;
      ASSERT_GE(std::min({shard.size.x, shard.size.y, shard.size.z}), kMinShardExtent);
    }
  }
}

}  // namespace
}  // namespace molvar
