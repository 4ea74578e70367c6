#include <gtest/gtest.h>

#include <limits>

#include "render/dust/dust_fixtures.h"
#include "render/dust/dust_particles.h"
#include "scene/catalogue.h"

namespace molvar {
namespace {

using testing::constantSource;
using testing::expectedLinear;
using testing::impact;
using testing::scriptedSource;
using testing::seededSource;

Preferences preferences(Quality quality = Quality::high, bool reduced = false) {
  Preferences prefs = defaultPreferences();
  prefs.quality = quality;
  prefs.reduced = reduced;
  return prefs;
}

TEST(DustEmit, CountsFollowPowerBreakQualityAndReducedMotion) {
  struct Case {
    const char* name;
    double power;
    bool broken;
    Quality quality;
    bool reduced;
    std::size_t puffs;
    std::size_t chips;
  };
  const Case cases[] = {
      {"break of power 25", 25, true, Quality::high, false, 36, 38},
      {"break of power 9", 9, true, Quality::high, false, 15, 16},
      {"knock of power 5", 5, false, Quality::high, false, 2, 1},
      {"knock at the strength floor", 1.8, false, Quality::high, false, 1, 1},
      {"knock of power 18", 18, false, Quality::high, false, 7, 4},
      {"break at economy with reduced motion", 25, true, Quality::economy, true, 4, 4},
      {"break at ultra", 25, true, Quality::ultra, false, 46, 49},
      {"break at balanced", 25, true, Quality::balanced, false, 21, 23},
      {"huge power is capped at strength 2.2", 1e6, true, Quality::high, false, 36, 38},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DustParticles particles(constantSource(0.5));
    particles.emit(impact(c.power, c.broken), preferences(c.quality, c.reduced));
    EXPECT_EQ(particles.dust().size(), c.puffs);
    EXPECT_EQ(particles.chips().size(), c.chips);
  }
}

TEST(DustEmit, DustAndParticleSettingsScaleTheirOwnPoolOnly) {
  struct Case {
    const char* name;
    double dust;
    double particles;
    std::size_t puffs;
    std::size_t chips;
  };
  const Case cases[] = {
      {"no dust", 0, 0.75, 0, 38},
      {"no chips", 0.74, 0, 36, 0},
      {"full settings", 1, 1, 48, 51},
      {"out-of-range settings ask for nothing", -1, std::numeric_limits<double>::quiet_NaN(), 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Preferences prefs = preferences();
    prefs.dust = c.dust;
    prefs.particles = c.particles;
    DustParticles particles(constantSource(0.5));
    particles.emit(impact(25, true), prefs);
    EXPECT_EQ(particles.dust().size(), c.puffs);
    EXPECT_EQ(particles.chips().size(), c.chips);
  }
}

TEST(DustEmit, IgnoresEventsWithoutAFinitePowerOrPosition) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  DustParticles particles(constantSource(0.5));
  particles.emit(impact(nan, true), preferences());
  particles.emit(impact(inf, true), preferences());
  particles.emit(impact(25, true, Material::concrete, Vec3(0, nan, 0)), preferences());
  EXPECT_TRUE(particles.dust().empty());
  EXPECT_TRUE(particles.chips().empty());
}

TEST(DustEmit, FullPoolsTakeNoMoreAndKeepTheirOldest) {
  DustParticles particles(seededSource(7));
  const Preferences ultra = preferences(Quality::ultra);
  for (int i = 0; i < 40; ++i) particles.emit(impact(25, true), ultra);
  ASSERT_EQ(particles.dust().size(), kDustCapacity);
  ASSERT_EQ(particles.chips().size(), kChipCapacity);
  const DustPuff oldestPuff = particles.dust().front();
  const Chip oldestChip = particles.chips().front();

  particles.emit(impact(25, true), ultra);
  EXPECT_EQ(particles.dust().size(), kDustCapacity);
  EXPECT_EQ(particles.chips().size(), kChipCapacity);
  EXPECT_EQ(particles.dust().front().seed, oldestPuff.seed);
  EXPECT_EQ(particles.chips().front().life, oldestChip.life);
}

TEST(DustEmit, ARoomLeftInThePoolTakesOnlyWhatFits) {
  DustParticles particles(constantSource(0.5));
  const Preferences ultra = preferences(Quality::ultra);
  // 16 breaks fill 736 of the 780 puff slots and 784 chips would overflow 530.
  for (int i = 0; i < 16; ++i) particles.emit(impact(25, true), ultra);
  EXPECT_EQ(particles.dust().size(), 16u * 46u);
  EXPECT_EQ(particles.chips().size(), kChipCapacity);
  particles.emit(impact(25, true), ultra);
  EXPECT_EQ(particles.dust().size(), kDustCapacity);
}

TEST(DustEmit, ExpiredParticlesMakeRoomAgain) {
  DustParticles particles(seededSource(3));
  for (int i = 0; i < 40; ++i) particles.emit(impact(25, true), preferences(Quality::ultra));
  ASSERT_EQ(particles.dust().size(), kDustCapacity);
  // The longest puff life is under 3.35 s.
  for (int frame = 0; frame < 210; ++frame) particles.update(testing::kFrame, 9.81, Vec3(0), 900);
  EXPECT_TRUE(particles.dust().empty());
  EXPECT_TRUE(particles.chips().empty());
  particles.emit(impact(25, true), preferences());
  EXPECT_EQ(particles.dust().size(), 36u);
  EXPECT_EQ(particles.chips().size(), 38u);
}

TEST(DustEmit, ParticlesStartWhereTheRulesPutThem) {
  // Puff draws in order: angle, radial speed, rise, seed, head start, life.
  DustParticles particles(scriptedSource({0.25, 0.4, 0.2, 0.6, 0.5, 0.8}));
  const Vec3 origin(1, 2, 3);
  particles.emit(impact(10, false, Material::brick, origin), preferences());  // strength 1
  ASSERT_GE(particles.dust().size(), 1u);
  const DustPuff& puff = particles.dust().front();
  const double radial = 0.3 + 0.95 * 0.4;
  const Vec3 v(radial, 0.14 + 0.63 * 0.2, 0);  // a quarter turn points along +x
  EXPECT_NEAR(puff.v.x, v.x, 1e-12);
  EXPECT_NEAR(puff.v.y, v.y, 1e-12);
  EXPECT_NEAR(puff.v.z, v.z, 1e-12);
  EXPECT_DOUBLE_EQ(puff.seed, 0.6);
  EXPECT_NEAR(puff.p.x, origin.x + v.x * 0.22 * 0.5, 1e-12);
  EXPECT_NEAR(puff.p.y, origin.y + v.y * 0.22 * 0.5, 1e-12);
  EXPECT_DOUBLE_EQ(puff.life, 1.25 + 2.1 * 0.8);
  EXPECT_DOUBLE_EQ(puff.size, 0.33 + 0.64 * 0.6);
  EXPECT_DOUBLE_EQ(puff.age, 0);
}

TEST(DustEmit, RandomFieldsStayWithinTheirRanges) {
  DustParticles particles(seededSource(11));
  for (int i = 0; i < 12; ++i) {
    particles.emit(impact(25, i % 2 == 0, Material::stone), preferences(Quality::ultra));
  }
  for (const DustPuff& puff : particles.dust()) {
    EXPECT_GE(puff.life, 1.25);
    EXPECT_LT(puff.life, 3.35);
    EXPECT_GE(puff.size, 0.33);
    EXPECT_LT(puff.size, 0.97);
    EXPECT_GT(puff.v.y, 0);
  }
  for (const Chip& chip : particles.chips()) {
    EXPECT_GE(chip.life, 0.55);
    EXPECT_LT(chip.life, 2.3);
    EXPECT_GE(chip.size, 0.018);
    EXPECT_LT(chip.size, 0.078 * 1.45);
    EXPECT_GT(chip.v.y, 0);
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_GE(chip.spin[axis], 0);
      EXPECT_LT(chip.spin[axis], 7);
    }
  }
}

TEST(DustEmit, BreakChipsAreLargerThanKnockChips) {
  DustParticles broken(constantSource(0.5));
  DustParticles knocked(constantSource(0.5));
  broken.emit(impact(20, true), preferences());
  knocked.emit(impact(20, false), preferences());
  ASSERT_FALSE(broken.chips().empty());
  ASSERT_FALSE(knocked.chips().empty());
  EXPECT_DOUBLE_EQ(broken.chips().front().size, knocked.chips().front().size * 1.45);
}

TEST(DustEmit, ColoursAreTheMaterialsDustColourInLinearLight) {
  struct Case {
    Material material;
    const char* hex;
  };
  const Case cases[] = {
      {Material::concrete, "#b2a28c"}, {Material::brick, "#b07756"}, {Material::wood, "#b3936e"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hex);
    DustParticles particles(constantSource(0.5));
    particles.emit(impact(25, true, c.material), preferences());
    const LinearColor dust = expectedLinear(c.hex);
    const double puffShade = 0.6 + 0.58 * 0.5;
    const LinearColor& puff = particles.dust().front().color;
    EXPECT_NEAR(puff.r, dust.r * puffShade, 1e-9);
    EXPECT_NEAR(puff.g, dust.g * puffShade, 1e-9);
    EXPECT_NEAR(puff.b, dust.b * puffShade, 1e-9);
    const double chipShade = 0.55 + 0.75 * 0.5;
    const LinearColor& chip = particles.chips().front().color;
    EXPECT_NEAR(chip.r, dust.r * chipShade, 1e-9);
    EXPECT_NEAR(chip.b, dust.b * chipShade, 1e-9);
  }
}

TEST(DustEmit, GlassBreaksMakeEveryThirdChipAGlintCountedPerEmission) {
  DustParticles particles(seededSource(5));
  particles.emit(impact(1.8, false, Material::glass), preferences());  // one chip: a glint
  particles.emit(impact(25, true, Material::glass), preferences());
  const LinearColor glintBase = expectedLinear("#e5e4c7");
  const auto chips = particles.chips();
  ASSERT_EQ(chips.size(), 1u + 38u);
  auto isGlint = [&](const Chip& chip) { return std::abs(chip.color.r - glintBase.r * 1.8) < 1e-9; };
  EXPECT_TRUE(isGlint(chips[0]));
  for (std::size_t j = 0; j < 38; ++j) {
    SCOPED_TRACE(j);
    EXPECT_EQ(isGlint(chips[1 + j]), j % 3 == 0);
  }
}

TEST(DustEmit, OtherMaterialsNeverGlint) {
  DustParticles particles(constantSource(0.99));
  particles.emit(impact(25, true, Material::ceramic), preferences());
  const LinearColor dust = materialTable(Material::ceramic).dustColor();
  for (const Chip& chip : particles.chips()) EXPECT_LE(chip.color.r, dust.r * 1.3 + 1e-9);
}

}  // namespace
}  // namespace molvar
