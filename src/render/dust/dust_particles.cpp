#include "render/dust/dust_particles.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "render/dust/dust_shaders.h"
#include "scene/catalogue.h"
#include "scene/vector_math.h"

namespace molvar {
namespace {

// Emission counts: a break raises far more dust and chips than a knock.
constexpr double kBreakPuffs = 22;
constexpr double kKnockPuffs = 5;
constexpr double kBreakChips = 23;
constexpr double kKnockChips = 3;
constexpr double kReducedMotionShare = 0.37;
// Strength follows the impact power but stays within a visible minimum and a sane maximum.
constexpr double kStrengthPerPower = 0.1;
constexpr double kMinStrength = 0.23;
constexpr double kMaxStrength = 2.2;

// Puffs: a ring spreading outward and drifting up.
constexpr double kPuffRadialBase = 0.3;
constexpr double kPuffRadialSpread = 0.95;
constexpr double kPuffRiseBase = 0.14;
constexpr double kPuffRiseSpread = 0.63;
constexpr double kPuffHeadStart = 0.22;  // seconds of flight a new puff may already have covered
constexpr double kPuffLifeBase = 1.25;
constexpr double kPuffLifeSpread = 2.1;
constexpr double kPuffSizeBase = 0.33;
constexpr double kPuffSizeSpread = 0.64;
constexpr double kPuffShadeBase = 0.6;
constexpr double kPuffShadeSpread = 0.58;

// Chips: a cone thrown up and out, faster than the dust.
constexpr double kChipConeCentre = 0.5;  // centres the sideways throw on zero
constexpr double kChipConeRise = 0.38;
constexpr double kChipConeRiseSpread = 0.72;
constexpr double kChipSpeed = 3;
constexpr double kChipHeadStart = 0.035;
constexpr double kChipLifeBase = 0.55;
constexpr double kChipLifeSpread = 1.75;
constexpr double kChipMaxSpin = 7;
constexpr double kChipSizeBase = 0.018;
constexpr double kChipSizeSpread = 0.06;
constexpr double kBreakChipScale = 1.45;
constexpr double kChipShadeBase = 0.55;
constexpr double kChipShadeSpread = 0.75;
// Every third glass chip catches the light as a bright pale glint.
constexpr int kGlintEvery = 3;
constexpr double kGlintBoost = 1.8;
constexpr std::string_view kGlintHex = "#e5e4c7";

// Puff motion.
constexpr double kAirDrag = 1.38;  // per second, exponential
constexpr double kPuffWindShare = 0.3;
constexpr double kPuffRise = 0.1;    // m/s every puff climbs, whatever its velocity
constexpr double kPuffFloor = 0.07;  // metres: dust never sinks into the floor
constexpr double kPuffGrowthStart = 0.68;
constexpr double kPuffGrowth = 2.95;  // grows to 3.63 times its start over its life
constexpr double kPuffFadeIn = 17;    // reaches full strength after 1/17 of its life
constexpr double kPuffFadeOutPower = 1.7;
constexpr double kPuffPeakOpacity = 0.245;

// Chip motion.
constexpr double kChipWindShare = 0.07;
constexpr double kChipBounce = 0.24;     // share of the vertical speed kept on landing
constexpr double kChipFloorGrip = 0.71;  // share of the horizontal speed kept on landing
constexpr double kChipShrinkRate = 6;    // shrinks to nothing over its last 1/6 s
constexpr double kChipHeightScale = 0.65;
constexpr double kChipDepthScale = 1.22;

constexpr std::size_t kVec3Floats = 3;
constexpr std::size_t kMatrixFloats = 16;

double strengthOf(double power) { return std::clamp(kStrengthPerPower * power, kMinStrength, kMaxStrength); }

// Nearest integer with halves rounded up; never negative, and a meaningless product asks for nothing.
std::size_t roundedCount(double wanted) {
  if (!(wanted > 0)) return 0;
  return static_cast<std::size_t>(std::floor(wanted + 0.5));
}

double finiteOrZero(double value) { return std::isfinite(value) ? value : 0; }

LinearColor scaled(const LinearColor& c, double factor) { return {c.r * factor, c.g * factor, c.b * factor}; }

void writeVec3(std::vector<float>& out, std::size_t index, const Vec3& v) {
  float* at = out.data() + index * kVec3Floats;
  at[0] = static_cast<float>(v.x);
  at[1] = static_cast<float>(v.y);
  at[2] = static_cast<float>(v.z);
}

void writeColor(std::vector<float>& out, std::size_t index, const LinearColor& c) {
  writeVec3(out, index, Vec3{c.r, c.g, c.b});
}

// Writes T * Rx * Ry * Rz * S column-major: the chip's flattened scale, then its Euler turn in x, y, z
// order, then its place. Spelled out rather than composed from matrix products, since it runs for
// every chip on every frame.
void writeChipTransform(const Chip& chip, float* out) {
  const double a = chip.size * std::min(1.0, kChipShrinkRate * (chip.life - chip.age));
  const Vec3 scale(a, kChipHeightScale * a, kChipDepthScale * a);
  const Vec3 angles = chip.spin * chip.age;
  const double ca = std::cos(angles.x), sa = std::sin(angles.x);
  const double cb = std::cos(angles.y), sb = std::sin(angles.y);
  const double cc = std::cos(angles.z), sc = std::sin(angles.z);
  const double columns[3][3] = {
      {cb * cc, sa * sb * cc + ca * sc, -ca * sb * cc + sa * sc},
      {-cb * sc, -sa * sb * sc + ca * cc, ca * sb * sc + sa * cc},
      {sb, -sa * cb, ca * cb},
  };
  for (int c = 0; c < 3; ++c) {
    for (int r = 0; r < 3; ++r) out[c * 4 + r] = static_cast<float>(columns[c][r] * scale[c]);
    out[c * 4 + 3] = 0.0f;
  }
  out[12] = static_cast<float>(chip.p.x);
  out[13] = static_cast<float>(chip.p.y);
  out[14] = static_cast<float>(chip.p.z);
  out[15] = 1.0f;
}

}  // namespace

double dustQualityFactor(Quality quality) {
  switch (quality) {
    case Quality::economy: return 0.28;
    case Quality::balanced: return 0.6;
    case Quality::high: return 1;
    case Quality::ultra: return 1.28;
  }
  return 1;
}

DustEmission requestedEmission(const ImpactEvent& event, const Preferences& prefs) {
  if (!std::isfinite(event.power) || !finite(event.position)) return {};
  const double share = dustQualityFactor(prefs.quality) * (prefs.reduced ? kReducedMotionShare : 1.0) *
                       strengthOf(event.power);
  const double puffs = event.broken ? kBreakPuffs : kKnockPuffs;
  const double chips = event.broken ? kBreakChips : kKnockChips;
  return {roundedCount(puffs * prefs.dust * share), roundedCount(chips * prefs.particles * share)};
}

DustParticles::DustParticles() : DustParticles(unseededUniformSource()) {}

DustParticles::DustParticles(UniformSource random)
    : random_(std::move(random)), viewport_(static_cast<float>(kDustInitialViewport)) {
  dust_.reserve(kDustCapacity);
  chips_.reserve(kChipCapacity);
  points_.positions.assign(kDustCapacity * kVec3Floats, 0.0f);
  points_.colors.assign(kDustCapacity * kVec3Floats, 0.0f);
  points_.sizes.assign(kDustCapacity, 0.0f);
  points_.seeds.assign(kDustCapacity, 0.0f);
  points_.opacity.assign(kDustCapacity, 0.0f);
  instances_.transforms.assign(kChipCapacity * kMatrixFloats, 0.0f);
  instances_.colors.assign(kChipCapacity * kVec3Floats, 0.0f);
}

void DustParticles::emit(const ImpactEvent& event, const Preferences& prefs) {
  const DustEmission wanted = requestedEmission(event, prefs);
  const std::size_t puffs = std::min(wanted.puffs, kDustCapacity - dust_.size());
  const std::size_t chips = std::min(wanted.chips, kChipCapacity - chips_.size());
  if (puffs == 0 && chips == 0) return;
  const LinearColor dustColor = materialTable(event.material).dustColor();
  const double strength = strengthOf(event.power);
  emitPuffs(puffs, event.position, strength, dustColor);
  emitChips(chips, event, strength, dustColor);
}

void DustParticles::emitPuffs(std::size_t count, const Vec3& origin, double strength,
                              const LinearColor& dustColor) {
  for (std::size_t i = 0; i < count; ++i) {
    DustPuff puff;
    const double theta = 2 * std::numbers::pi * random_();
    const double radial = kPuffRadialBase + kPuffRadialSpread * random_();
    const double rise = kPuffRiseBase + kPuffRiseSpread * random_();
    puff.v = Vec3(std::sin(theta) * radial, rise, std::cos(theta) * radial) * strength;
    puff.seed = random_();
    puff.p = origin + puff.v * (kPuffHeadStart * random_());
    puff.life = kPuffLifeBase + kPuffLifeSpread * random_();
    puff.size = kPuffSizeBase + kPuffSizeSpread * puff.seed;
    puff.color = scaled(dustColor, kPuffShadeBase + kPuffShadeSpread * puff.seed);
    dust_.push_back(puff);
  }
}

void DustParticles::emitChips(std::size_t count, const ImpactEvent& event, double strength,
                              const LinearColor& dustColor) {
  const bool glass = event.material == Material::glass;
  const double sizeScale = event.broken ? kBreakChipScale : 1.0;
  for (std::size_t j = 0; j < count; ++j) {
    Chip chip;
    const double vx = random_() - kChipConeCentre;
    const double vy = kChipConeRise + kChipConeRiseSpread * random_();
    const double vz = random_() - kChipConeCentre;
    chip.v = Vec3(vx, vy, vz) * (kChipSpeed * strength);
    chip.p = event.position + kChipHeadStart * chip.v;
    chip.life = kChipLifeBase + kChipLifeSpread * random_();
    const double sx = random_();
    const double sy = random_();
    const double sz = random_();
    chip.spin = Vec3(sx, sy, sz) * kChipMaxSpin;
    chip.size = (kChipSizeBase + kChipSizeSpread * random_()) * sizeScale;
    if (glass && j % kGlintEvery == 0) {
      chip.color = scaled(*linearFromHex(kGlintHex), kGlintBoost);
    } else {
      chip.color = scaled(dustColor, kChipShadeBase + kChipShadeSpread * random_());
    }
    chips_.push_back(chip);
  }
}

void DustParticles::update(double dt, double gravity, const Vec3& wind, double viewport) {
  // A negative or meaningless step would run ages backwards or poison every particle; hold still.
  const double step = std::isfinite(dt) && dt > 0 ? dt : 0;
  const Vec3 safeWind = finite(wind) ? wind : Vec3(0);
  if (std::isfinite(viewport) && viewport >= 0) viewport_ = static_cast<float>(viewport);
  agePools(step);
  movePuffs(step, safeWind);
  moveChips(step, finiteOrZero(gravity), safeWind);
  pointCount_ = dust_.size();
  instanceCount_ = chips_.size();
}

void DustParticles::agePools(double dt) {
  for (DustPuff& puff : dust_) puff.age += dt;
  for (Chip& chip : chips_) chip.age += dt;
  std::erase_if(dust_, [](const DustPuff& puff) { return puff.age >= puff.life; });
  std::erase_if(chips_, [](const Chip& chip) { return chip.age >= chip.life; });
}

void DustParticles::movePuffs(double dt, const Vec3& wind) {
  const double drag = std::exp(-kAirDrag * dt);
  for (std::size_t i = 0; i < dust_.size(); ++i) {
    DustPuff& puff = dust_[i];
    const double t = puff.age / puff.life;
    puff.v = puff.v * drag + wind * (kPuffWindShare * dt);
    puff.p += puff.v * dt;
    puff.p.y = std::max(kPuffFloor, puff.p.y + kPuffRise * dt);
    writeVec3(points_.positions, i, puff.p);
    writeColor(points_.colors, i, puff.color);
    points_.sizes[i] = static_cast<float>(puff.size * (kPuffGrowthStart + kPuffGrowth * t));
    points_.opacity[i] = static_cast<float>(std::min(1.0, kPuffFadeIn * t) *
                                            std::pow(1 - t, kPuffFadeOutPower) * kPuffPeakOpacity);
    points_.seeds[i] = static_cast<float>(puff.seed);
  }
}

void DustParticles::moveChips(double dt, double gravity, const Vec3& wind) {
  for (std::size_t i = 0; i < chips_.size(); ++i) {
    Chip& chip = chips_[i];
    chip.v.y -= gravity * dt;
    chip.p += chip.v * dt + wind * (kChipWindShare * dt);
    if (chip.p.y < chip.size) {
      chip.p.y = chip.size;
      chip.v.y = kChipBounce * std::abs(chip.v.y);
      chip.v.x *= kChipFloorGrip;
      chip.v.z *= kChipFloorGrip;
    }
    writeChipTransform(chip, instances_.transforms.data() + i * kMatrixFloats);
    writeColor(instances_.colors, i, chip.color);
  }
}

void DustParticles::clear() {
  dust_.clear();
  chips_.clear();
  pointCount_ = 0;
  instanceCount_ = 0;
}

}  // namespace molvar
