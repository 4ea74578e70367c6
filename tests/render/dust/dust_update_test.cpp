/*
 * Steps the dust and chip simulation through time and checks both the particles and the arrays
 * filled for drawing. A test emits impacts into a DustParticles, advances it with update(), and
 * then reads the pools beside the point and instance arrays; the draw counts stay at zero until
 * the first update after an emission. Random draws come from seeded or constant sources, so two
 * bursts from one seed are identical and can be compared value by value after different steps,
 * winds or gravities. With constant draws the lives, sizes and speeds are known in advance, which
 * lets the expected numbers be worked out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>

#include "render/dust/dust_fixtures.h"
#include "render/dust/dust_particles.h"

namespace molvar {
namespace {

using testing::constantSource;
using testing::impact;
using testing::kBufferHeight;
using testing::kEarthGravity;
using testing::kFrame;
using testing::seededSource;

const Vec3 kNoWind(0, 0, 0);

// A burst of both kinds of particle, each drawn from the same reproducible sequence.
DustParticles burst(std::uint32_t seed = 1) {
  // Each call builds its own source from the seed, so burst(4) called twice gives two equal sets
  // that differ later only by how they are updated.
  DustParticles particles(seededSource(seed));
  particles.emit(impact(25, true, Material::concrete, Vec3(0, 1.5, 0)), defaultPreferences());
  particles.emit(impact(9, false, Material::glass, Vec3(2, 0.3, -1)), defaultPreferences());
  return particles;
}

// Advances by whole frames of 1/60 s: 120 frames make two seconds.
void run(DustParticles& particles, int frames, double gravity = kEarthGravity, Vec3 wind = kNoWind) {
  for (int i = 0; i < frames; ++i) particles.update(kFrame, gravity, wind, kBufferHeight);
}

glm::mat4 instanceMatrix(const DustParticles& particles, std::size_t i) {
  glm::mat4 m;
  // Each instance takes 16 floats in column-major order, which is also how glm stores a mat4, so
  // they are copied straight in without transposing.
  std::copy_n(particles.instances().transforms.data() + i * 16, 16, &m[0][0]);
  return m;
}

// The addresses taken here must survive updates, a clear and a new emission. A reallocation
// anywhere in that cycle would move the data and show up as a changed pointer.
TEST(DustUpdate, ArraysAreAllocatedOnceAtFullCapacity) {
  DustParticles particles = burst();
  const float* positions = particles.points().positions.data();
  const float* transforms = particles.instances().transforms.data();
  EXPECT_EQ(particles.points().positions.size(), kDustCapacity * 3);
  EXPECT_EQ(particles.points().opacity.size(), kDustCapacity);
  EXPECT_EQ(particles.instances().transforms.size(), kChipCapacity * 16);
  EXPECT_EQ(particles.instances().colors.size(), kChipCapacity * 3);
  run(particles, 30);
  particles.clear();
  particles.emit(impact(25, true), defaultPreferences());
  run(particles, 3);
  EXPECT_EQ(particles.points().positions.data(), positions);
  EXPECT_EQ(particles.instances().transforms.data(), transforms);
}

TEST(DustUpdate, DrawCountsFollowTheLiveParticlesAfterEachUpdate) {
  DustParticles particles = burst();
  // Emitting fills the pools but not the draw arrays; the counts catch up in the next update, so
  // nothing is drawn from entries that have not been written yet.
  EXPECT_EQ(particles.pointCount(), 0u);
  EXPECT_EQ(particles.instanceCount(), 0u);
  particles.update(kFrame, kEarthGravity, kNoWind, kBufferHeight);
  EXPECT_EQ(particles.pointCount(), particles.dust().size());
  EXPECT_EQ(particles.instanceCount(), particles.chips().size());
  for (std::size_t i = 0; i < particles.dust().size(); ++i) {
    const DustPuff& puff = particles.dust()[i];
    // Index i * 3 + 1 is the y of puff i. Comparing by index also proves that the arrays keep the
    // order of the pool.
    EXPECT_FLOAT_EQ(particles.points().positions[i * 3 + 1], static_cast<float>(puff.p.y));
    EXPECT_FLOAT_EQ(particles.points().seeds[i], static_cast<float>(puff.seed));
    EXPECT_FLOAT_EQ(particles.points().colors[i * 3], static_cast<float>(puff.color.r));
  }
}

TEST(DustUpdate, ExpiredParticlesLeaveAndSurvivorsKeepTheirOrder) {
  // Lives of the puffs from one emission differ; after two seconds some have gone.
  DustParticles particles(seededSource(21));
  particles.emit(impact(25, true), defaultPreferences());
  // Copied before any update, because expired puffs are removed from the pool and their lives
  // could not be read afterwards.
  const std::vector<DustPuff> born(particles.dust().begin(), particles.dust().end());
  run(particles, 120);
  double lived = 0;
  // Added up frame by frame instead of multiplied by 120, so that rounding builds up as it does
  // over 120 separate updates; a puff whose life ends close to two seconds could otherwise land on
  // the wrong side.
  for (int i = 0; i < 120; ++i) lived += kFrame;
  std::vector<double> expected;
  for (const DustPuff& puff : born) {
    if (lived < puff.life) expected.push_back(puff.seed);
  }
  std::vector<double> survivors;
  for (const DustPuff& puff : particles.dust()) survivors.push_back(puff.seed);
  EXPECT_EQ(survivors, expected);
  // These two checks keep the comparison meaningful: some puffs must have gone and some must
  // remain, or the order of survivors would prove nothing.
  EXPECT_LT(survivors.size(), born.size());
  EXPECT_FALSE(survivors.empty());
}

TEST(DustUpdate, AParticleGoesTheUpdateItsAgeReachesItsLife) {
  DustParticles particles(constantSource(0));  // puff life 1.25 s, chip life 0.55 s
  particles.emit(impact(25, true), defaultPreferences());
  particles.update(0.5, kEarthGravity, kNoWind, kBufferHeight);
  EXPECT_FALSE(particles.chips().empty());
  // The chip's age goes from 0.5 to 0.55, equal to its life, and that already removes it. The 0.7
  // s step further down brings the puff to 1.25 in the same way.
  particles.update(0.05, kEarthGravity, kNoWind, kBufferHeight);
  EXPECT_TRUE(particles.chips().empty());
  EXPECT_EQ(particles.instanceCount(), 0u);
  particles.update(0.7, kEarthGravity, kNoWind, kBufferHeight);
  EXPECT_TRUE(particles.dust().empty());
  EXPECT_EQ(particles.pointCount(), 0u);
}

TEST(DustUpdate, ZeroStepFreezesEverythingAndOnlyRescalesTheSprites) {
  DustParticles particles = burst();
  run(particles, 20);
  const std::vector<DustPuff> puffs(particles.dust().begin(), particles.dust().end());
  const std::vector<Chip> chips(particles.chips().begin(), particles.chips().end());
  const DustPointArrays points = particles.points();
  const ChipInstanceArrays instances = particles.instances();

  // Doubling the viewport height is the one change that may come through a zero step. The second
  // call adds a strong wind and gravity to show that neither acts without time passing.
  particles.update(0, 0, kNoWind, 2 * kBufferHeight);
  particles.update(0, kEarthGravity, Vec3(5, 0, 0), 2 * kBufferHeight);
  EXPECT_FLOAT_EQ(particles.viewport(), 2 * kBufferHeight);
  ASSERT_EQ(particles.dust().size(), puffs.size());
  ASSERT_EQ(particles.chips().size(), chips.size());
  // Compared exactly, with no tolerance: a frozen particle must keep the same bits, since even a
  // tiny change per call would add up over a long pause.
  for (std::size_t i = 0; i < puffs.size(); ++i) {
    EXPECT_EQ(particles.dust()[i].p, puffs[i].p);
    EXPECT_EQ(particles.dust()[i].age, puffs[i].age);
  }
  for (std::size_t i = 0; i < chips.size(); ++i) {
    EXPECT_EQ(particles.chips()[i].p, chips[i].p);
    EXPECT_EQ(particles.chips()[i].v, chips[i].v);
  }
  EXPECT_EQ(particles.points().positions, points.positions);
  // The stored sizes do not depend on the viewport height, which is kept apart and read through
  // viewport().
  EXPECT_EQ(particles.points().sizes, points.sizes);
  EXPECT_EQ(particles.points().opacity, points.opacity);
  EXPECT_EQ(particles.instances().transforms, instances.transforms);
}

// Both bursts live through 40 real frames, one of them split into 15 and 25 with 25 zero steps
// between. Exact equality shows that the zero steps leave no trace in the particles.
TEST(DustUpdate, APauseResumesExactlyWhereItStopped) {
  DustParticles steady = burst(9);
  DustParticles paused = burst(9);
  run(steady, 40);
  run(paused, 15);
  for (int i = 0; i < 25; ++i) paused.update(0, kEarthGravity, kNoWind, kBufferHeight);
  run(paused, 25);
  ASSERT_EQ(steady.dust().size(), paused.dust().size());
  ASSERT_EQ(steady.chips().size(), paused.chips().size());
  for (std::size_t i = 0; i < steady.dust().size(); ++i) EXPECT_EQ(steady.dust()[i].p, paused.dust()[i].p);
  for (std::size_t i = 0; i < steady.chips().size(); ++i) EXPECT_EQ(steady.chips()[i].p, paused.chips()[i].p);
}

TEST(DustUpdate, BadStepsHoldStill) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  DustParticles particles = burst();
  run(particles, 5);
  const std::vector<Chip> before(particles.chips().begin(), particles.chips().end());
  // A negative or NaN step counts as no time at all, so positions stay exactly as they were.
  particles.update(-kFrame, kEarthGravity, kNoWind, kBufferHeight);
  particles.update(nan, kEarthGravity, kNoWind, kBufferHeight);
  for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(particles.chips()[i].p, before[i].p);
  // Here the step is good and everything else is NaN. One NaN added to a position would stay there
  // for the rest of the particle's life, so the bad inputs must be dropped before they are used;
  // the viewport keeps its last good height of 900.
  particles.update(kFrame, nan, Vec3(nan, 0, 0), nan);
  for (const Chip& chip : particles.chips()) EXPECT_TRUE(std::isfinite(chip.p.x) && std::isfinite(chip.p.y));
  for (const DustPuff& puff : particles.dust()) EXPECT_TRUE(std::isfinite(puff.p.x));
  EXPECT_FLOAT_EQ(particles.viewport(), kBufferHeight);
}

TEST(DustUpdate, ClearEmptiesBothPoolsAndDrawsNothing) {
  DustParticles particles = burst();
  run(particles, 3);
  particles.clear();
  EXPECT_TRUE(particles.dust().empty());
  EXPECT_TRUE(particles.chips().empty());
  EXPECT_EQ(particles.pointCount(), 0u);
  EXPECT_EQ(particles.instanceCount(), 0u);
  particles.emit(impact(25, true), defaultPreferences());
  // 36 is what one broken concrete impact of power 25 gives. A larger number would mean that puffs
  // from before the clear had come back.
  EXPECT_EQ(particles.dust().size(), 36u);
}

TEST(DustPuffs, GrowAndFadeInThenOut) {
  DustParticles particles(constantSource(0.5));  // every puff: life 2.3 s, size 0.65
  particles.emit(impact(25, true), defaultPreferences());
  // With every draw at 0.5 the life is 1.25 + 1.05 = 2.3 s and the size 0.33 + 0.32 = 0.65, the
  // numbers on which the table below is built.
  const double life = 1.25 + 2.1 * 0.5;
  const double size = 0.33 + 0.64 * 0.5;
  struct Case {
    const char* name;
    double at;  // share of the life lived
    double extent;
    double opacity;
  };
  // The extent grows in a straight line with the share of life lived, from 0.68 to nearly 3.63
  // times the size. Opacity starts at 0 and has finished fading in by 1/17 of the life, where it
  // is (16/17)^1.7 * 0.245, about 0.221; from there the power curve takes it down. The last case
  // stops at 0.99 because a puff that reaches its full life is removed.
  const Case cases[] = {
      {"born", 0, 0.68 * size, 0},
      {"full strength", 1.0 / 17, (0.68 + 2.95 / 17) * size, std::pow(16.0 / 17, 1.7) * 0.245},
      {"half way", 0.5, (0.68 + 2.95 * 0.5) * size, std::pow(0.5, 1.7) * 0.245},
      {"nearly gone", 0.99, (0.68 + 2.95 * 0.99) * size, std::pow(0.01, 1.7) * 0.245},
  };
  double lived = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The shares are of the whole life while update() takes a difference, so the time already
    // lived is subtracted. The first step is therefore 0, which still fills the arrays for a
    // newborn puff.
    particles.update(c.at * life - lived, kEarthGravity, kNoWind, kBufferHeight);
    lived = c.at * life;
    EXPECT_NEAR(particles.points().sizes[0], c.extent, 1e-5);
    EXPECT_NEAR(particles.points().opacity[0], c.opacity, 1e-5);
  }
}

TEST(DustPuffs, DriftUpwardWithTheWindAndIgnoreGravity) {
  DustParticles down = burst(4);
  DustParticles up = burst(4);
  DustParticles windy = burst(4);
  run(down, 90, kEarthGravity);
  run(up, 90, -kEarthGravity);
  run(windy, 90, kEarthGravity, Vec3(6, 0, 0));
  ASSERT_EQ(down.dust().size(), up.dust().size());
  // The same index means the same puff in all three bursts, because they share a seed and removal
  // keeps the order.
  for (std::size_t i = 0; i < down.dust().size(); ++i) {
    // Exact equality under opposite gravities: gravity must not enter a puff's motion at all, not
    // even as a small term.
    EXPECT_EQ(down.dust()[i].p, up.dust()[i].p);
    EXPECT_GE(down.dust()[i].p.y, 0.07);
    EXPECT_GT(windy.dust()[i].p.x, down.dust()[i].p.x);
  }
}

TEST(DustPuffs, NeverSinkBelowTheFloorLayer) {
  DustParticles particles(seededSource(2));
  particles.emit(impact(25, true, Material::brick, Vec3(0, 0, 0)), defaultPreferences());
  for (int frame = 0; frame < 120; ++frame) {
    // A downward wind of 30 from an impact at height 0 presses the puffs down far harder than
    // their own rise can lift them, so the lower bound of 0.07 is really put to use.
    particles.update(kFrame, kEarthGravity, Vec3(0, -30, 0), kBufferHeight);
    for (const DustPuff& puff : particles.dust()) ASSERT_GE(puff.p.y, 0.07);
  }
}

TEST(Chips, LandOnTheirOwnSizeKeepingPartOfTheirSpeed) {
  // Thrown from the floor at strength 0.23: the first step already takes the chip below its size.
  DustParticles particles(constantSource(0.5));
  particles.emit(impact(1.8, false, Material::stone, Vec3(0, 0, 0)), defaultPreferences());
  ASSERT_EQ(particles.chips().size(), 1u);
  const Chip thrown = particles.chips().front();
  // Makes sure the case tests a landing. The speed takes gravity's 9.81 * 0.2 = 1.962 first and
  // then moves the chip, and the result must lie below the chip's size.
  ASSERT_LT(thrown.p.y + (thrown.v.y - kEarthGravity * 0.2) * 0.2, thrown.size);
  particles.update(0.2, kEarthGravity, kNoWind, kBufferHeight);
  const Chip& landed = particles.chips().front();
  const double fallSpeed = thrown.v.y - kEarthGravity * 0.2;
  // On contact the chip is put back at its own size above the floor, its falling speed turns
  // upward at 0.24 of its value and the sideways speeds keep 0.71. A fall at 2 would leave at
  // 0.48.
  EXPECT_DOUBLE_EQ(landed.p.y, thrown.size);
  EXPECT_NEAR(landed.v.y, 0.24 * std::abs(fallSpeed), 1e-12);
  EXPECT_NEAR(landed.v.x, 0.71 * thrown.v.x, 1e-12);
  EXPECT_NEAR(landed.v.z, 0.71 * thrown.v.z, 1e-12);
}

TEST(Chips, NeverFallThroughTheFloorAndComeToRest) {
  DustParticles particles(constantSource(0.99));  // the longest lives, 2.28 s
  particles.emit(impact(5, true, Material::wood, Vec3(0, 0.3, 0)), defaultPreferences());
  const std::size_t thrown = particles.chips().size();
  // 120 frames are 2 s and the five that follow bring it to about 2.08 s, still short of the 2.28
  // s lives, so no chip expires and indices can be compared throughout.
  for (int frame = 0; frame < 120; ++frame) {
    particles.update(kFrame, kEarthGravity, kNoWind, kBufferHeight);
    for (const Chip& chip : particles.chips()) ASSERT_GE(chip.p.y, chip.size);
  }
  ASSERT_EQ(particles.chips().size(), thrown);
  const std::vector<Chip> settled(particles.chips().begin(), particles.chips().end());
  run(particles, 5);
  for (std::size_t i = 0; i < settled.size(); ++i) {
    const Chip& chip = particles.chips()[i];
    EXPECT_DOUBLE_EQ(chip.p.y, chip.size);
    // At rest means no visible sliding: each landing takes a share of the sideways speed, which
    // must have died away by now instead of carrying the chip on.
    EXPECT_NEAR(chip.p.x, settled[i].p.x, 1e-9);
    EXPECT_NEAR(chip.p.z, settled[i].p.z, 1e-9);
    EXPECT_LT(std::hypot(chip.v.x, chip.v.z), 1e-6);
  }
}

TEST(Chips, UpwardGravityCarriesThemAwayWithoutBouncing) {
  DustParticles particles = burst(6);
  std::vector<double> heights;
  for (const Chip& chip : particles.chips()) heights.push_back(chip.p.y);
  // 30 frames are 0.5 s, less than the shortest chip life of 0.55 s, so the pool keeps its size
  // and each index stays with its chip.
  for (int frame = 0; frame < 30; ++frame) {
    particles.update(kFrame, -kEarthGravity, kNoWind, kBufferHeight);
    ASSERT_EQ(particles.chips().size(), heights.size());
    for (std::size_t i = 0; i < heights.size(); ++i) {
      // Each height is compared with that of the frame before, so a single dip or bounce fails
      // even if the chip ends up higher.
      EXPECT_GT(particles.chips()[i].p.y, heights[i]);
      heights[i] = particles.chips()[i].p.y;
    }
  }
}

TEST(Chips, WindPushesThemAlong) {
  DustParticles calm = burst(8);
  DustParticles windy = burst(8);
  run(calm, 20);
  run(windy, 20, kEarthGravity, Vec3(0, 0, -10));
  for (std::size_t i = 0; i < calm.chips().size(); ++i) {
    // The wind shifts the position by 0.07 of its speed: 10 * 0.07 * 20 / 60 is about 0.233 over
    // the run. The offset must grow evenly with time; wind added to the velocity would build up
    // faster and miss this value.
    EXPECT_NEAR(windy.chips()[i].p.z, calm.chips()[i].p.z - 10 * 0.07 * 20 * kFrame, 1e-9);
  }
}

TEST(Chips, InstanceTransformTurnsScalesAndPlacesEachChip) {
  DustParticles particles(constantSource(0.5));  // life 1.425 s, spin 3.5 rad/s on every axis
  particles.emit(impact(25, false, Material::metal, Vec3(0, 3, 0)), defaultPreferences());
  // Gravity is zero and the chip starts at height 3, so no landing disturbs the turn. After 0.4 s
  // each axis has turned by 3.5 * 0.4 = 1.4 rad, far enough for a wrong order of rotations to
  // show.
  particles.update(0.4, 0, kNoWind, kBufferHeight);
  const Chip& chip = particles.chips().front();
  const glm::mat4 m = instanceMatrix(particles, 0);
  EXPECT_NEAR(m[3][0], chip.p.x, 1e-5);
  EXPECT_NEAR(m[3][1], chip.p.y, 1e-5);
  EXPECT_NEAR(m[3][2], chip.p.z, 1e-5);
  // A rotation keeps lengths, so the length of each column is the scale on that axis: 1, 0.65 and
  // 1.22 times the chip's size.
  EXPECT_NEAR(glm::length(glm::vec3(m[0])), chip.size, 1e-6);
  EXPECT_NEAR(glm::length(glm::vec3(m[1])), 0.65 * chip.size, 1e-6);
  EXPECT_NEAR(glm::length(glm::vec3(m[2])), 1.22 * chip.size, 1e-6);
  // The turn applies z first, then y, then x, to the chip's own axes.
  const float angle = static_cast<float>(3.5 * chip.age);
  glm::mat4 expected = glm::translate(glm::mat4(1), glm::vec3(chip.p));
  expected = expected * glm::rotate(glm::mat4(1), angle, glm::vec3(1, 0, 0)) *
             glm::rotate(glm::mat4(1), angle, glm::vec3(0, 1, 0)) *
             glm::rotate(glm::mat4(1), angle, glm::vec3(0, 0, 1));
  // Scaling is multiplied in last and so acts first on the mesh, along the chip's own axes;
  // applied after the turn it would shear the chip.
  expected = glm::scale(expected, glm::vec3(1, 0.65f, 1.22f) * static_cast<float>(chip.size));
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 4; ++r) EXPECT_NEAR(m[c][r], expected[c][r], 1e-5) << c << "," << r;
  }
}

TEST(Chips, ShrinkToNothingOverTheirLastSixthOfASecond) {
  DustParticles particles(constantSource(0.5));
  particles.emit(impact(25, false), defaultPreferences());
  const Chip chip = particles.chips().front();
  const double life = chip.life;
  // The scale is six times the remaining life, capped at one: 0.1 s left gives 0.6 of the size,
  // and 0.05 s left gives 0.3.
  particles.update(life - 0.1, 0, kNoWind, kBufferHeight);
  EXPECT_NEAR(glm::length(glm::vec3(instanceMatrix(particles, 0)[0])), chip.size * 0.6, 1e-6);
  particles.update(0.05, 0, kNoWind, kBufferHeight);
  EXPECT_NEAR(glm::length(glm::vec3(instanceMatrix(particles, 0)[0])), chip.size * 0.3, 1e-6);
}

}  // namespace
}  // namespace molvar
