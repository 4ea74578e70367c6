// Impact sounds by modal synthesis: a short excitation (the contact) rings a handful of damped
// resonances whose frequencies and decay times say what the material is, and brittle materials add
// the scattered clicks of debris.
#include <cmath>
#include <numbers>
#include <string>

#include "noise.h"
#include "sounds.h"
#include "synth.h"

namespace molvar::assetgen {
namespace {

constexpr float kImpactSeconds = 0.65f;
constexpr int kVariants = 3;
constexpr float kFadeInSeconds = 0.0006f;
constexpr float kFadeOutSeconds = 0.06f;

struct Voice {
  Signal signal = Signal(static_cast<std::size_t>(samplesFor(kImpactSeconds)), 0.0f);
  Noise noise;
  float pitch;  // the variant's size: a larger piece sounds lower
  explicit Voice(std::uint32_t seed, float variantPitch) : noise(seed), pitch(variantPitch) {}

  // A set of modes at the given frequency ratios of `baseHz`, each a little detuned at random.
  void ring(float baseHz, std::initializer_list<float> ratios, float decay, float decayFall, float amplitude,
            float amplitudeFall, float start = 0) {
    float d = decay, a = amplitude;
    for (const float ratio : ratios) {
      const float hz = baseHz * pitch * ratio * noise.between(0.985f, 1.015f);
      addMode(signal,
              {hz, d * noise.between(0.85f, 1.15f), a * noise.between(0.7f, 1.0f),
               noise.between(0, 2 * std::numbers::pi_v<float>)},
              start);
      d *= decayFall;
      a *= amplitudeFall;
    }
  }

  // Debris: short filtered ticks scattered after the hit, thinning out and getting quieter.
  void scatter(int count, float lowHz, float highHz, float from, float spread, float amplitude,
               float tickDecay) {
    for (int i = 0; i < count; ++i) {
      const float when = from + spread * std::pow(noise.uniform(), 1.7f);
      const float level = amplitude * noise.between(0.25f, 1.0f) * std::exp(-(when - from) / (0.6f * spread));
      addNoiseBurst(signal, noise, Biquad::bandPass(noise.between(lowHz, highHz) * pitch, 2.0f), when,
                    tickDecay * noise.between(0.6f, 1.4f), level);
    }
  }
};

Signal concrete(std::uint32_t seed, float pitch) {
  Voice v(seed, pitch);
  addNoiseBurst(v.signal, v.noise, Biquad::lowPass(900 * pitch), 0, 0.028f, 1.0f);
  v.ring(96, {1.0f, 1.78f, 2.7f, 4.3f, 6.4f}, 0.06f, 0.7f, 0.8f, 0.7f);
  v.scatter(16, 900, 3200, 0.03f, 0.4f, 0.18f, 0.006f);
  return std::move(v.signal);
}

Signal stone(std::uint32_t seed, float pitch) {
  Voice v(seed, pitch);
  addNoiseBurst(v.signal, v.noise, Biquad::lowPass(3800 * pitch), 0, 0.006f, 1.0f);
  addNoiseBurst(v.signal, v.noise, Biquad::lowPass(700 * pitch), 0, 0.03f, 0.7f);
  v.ring(210, {1.0f, 2.25f, 3.9f, 6.3f, 9.8f}, 0.04f, 0.72f, 0.6f, 0.75f);
  v.scatter(9, 1800, 5200, 0.02f, 0.3f, 0.16f, 0.004f);
  return std::move(v.signal);
}

Signal brick(std::uint32_t seed, float pitch) {
  Voice v(seed, pitch);
  addNoiseBurst(v.signal, v.noise, Biquad::bandPass(1250 * pitch, 0.8f), 0, 0.016f, 1.0f);
  v.ring(175, {1.0f, 2.2f, 4.0f, 6.6f}, 0.026f, 0.7f, 0.55f, 0.7f);
  v.scatter(12, 1500, 4200, 0.015f, 0.22f, 0.12f, 0.004f);
  return std::move(v.signal);
}

Signal wood(std::uint32_t seed, float pitch) {
  Voice v(seed, pitch);
  addNoiseBurst(v.signal, v.noise, Biquad::lowPass(2400 * pitch), 0, 0.004f, 0.6f);
  // The hollow knock: a strong low body mode and a few plate-like overtones of a board.
  v.ring(210, {1.0f, 2.32f, 4.1f, 6.2f}, 0.085f, 0.6f, 1.0f, 0.55f);
  v.ring(128, {1.0f}, 0.11f, 1, 0.35f, 1);
  return std::move(v.signal);
}

Signal metal(std::uint32_t seed, float pitch) {
  Voice v(seed, pitch);
  addNoiseBurst(v.signal, v.noise, Biquad::highPass(2000 * pitch), 0, 0.003f, 0.6f);
  // Inharmonic partials of a thick plate; each comes as a close pair, so the ring beats slowly.
  const float base = 410 * pitch;
  for (const float ratio : {1.0f, 1.59f, 2.14f, 2.3f, 2.65f, 2.92f, 3.16f, 3.5f, 4.15f, 5.4f, 6.7f}) {
    const float amplitude = 0.5f / std::sqrt(ratio) * v.noise.between(0.5f, 1.0f);
    const float decay = 0.55f / std::pow(ratio, 0.6f);
    const float beat = v.noise.between(0.8f, 2.2f);
    addMode(v.signal, {base * ratio, decay, amplitude, v.noise.between(0, 6.28f)});
    addMode(v.signal, {base * ratio + beat, decay, amplitude * 0.6f, v.noise.between(0, 6.28f)});
  }
  return std::move(v.signal);
}

Signal glass(std::uint32_t seed, float pitch) {
  Voice v(seed, pitch);
  addNoiseBurst(v.signal, v.noise, Biquad::highPass(3000 * pitch), 0, 0.005f, 1.0f);
  addNoiseBurst(v.signal, v.noise, Biquad::highPass(5000 * pitch), 0.002f, 0.09f, 0.12f);
  v.ring(2350, {1.0f, 1.65f, 2.25f, 3.0f}, 0.09f, 0.75f, 0.45f, 0.8f);
  // The shards: many short bright pings, each a pair of high partials, thinning out over half a second.
  for (int i = 0; i < 40; ++i) {
    const float when = 0.012f + 0.5f * std::pow(v.noise.uniform(), 1.8f);
    const float level = 0.32f * v.noise.between(0.2f, 1.0f) * std::exp(-when / 0.22f);
    const float hz = v.noise.between(2800, 9500) * pitch;
    addMode(v.signal, {hz, v.noise.between(0.008f, 0.035f), level, 0}, when);
    addMode(v.signal, {hz * v.noise.between(1.4f, 1.9f), v.noise.between(0.005f, 0.02f), level * 0.5f, 0},
            when);
  }
  return std::move(v.signal);
}

Signal ceramic(std::uint32_t seed, float pitch) {
  Voice v(seed, pitch);
  addNoiseBurst(v.signal, v.noise, Biquad::highPass(2500 * pitch), 0, 0.003f, 0.7f);
  v.ring(1850, {1.0f, 1.68f, 2.54f, 3.46f}, 0.09f, 0.6f, 0.7f, 0.6f);
  // A bounce or a chip after the first contact: the same chink, smaller and later.
  const float bounce = v.noise.between(0.07f, 0.13f);
  v.ring(1850 * v.noise.between(1.05f, 1.25f), {1.0f, 1.68f, 2.54f}, 0.05f, 0.6f, 0.22f, 0.6f, bounce);
  v.scatter(5, 3500, 8000, 0.02f, 0.2f, 0.08f, 0.003f);
  return std::move(v.signal);
}

struct ImpactRecipe {
  const char* material;
  Signal (*make)(std::uint32_t, float);
  float peakDbfs;  // a ringing metal sounds louder than a dull concrete thud at the same peak
};

}  // namespace

std::vector<AssetFile> generateImpactSounds() {
  static constexpr ImpactRecipe kRecipes[] = {
      {"concrete", concrete, -1.5f}, {"brick", brick, -1.5f}, {"wood", wood, -1.5f},
      {"metal", metal, -3.0f},       {"glass", glass, -2.0f}, {"stone", stone, -1.5f},
      {"ceramic", ceramic, -2.5f},
  };
  static constexpr float kVariantPitch[kVariants] = {1.0f, 0.9f, 1.11f};
  std::vector<AssetFile> files;
  for (const ImpactRecipe& recipe : kRecipes) {
    for (int variant = 0; variant < kVariants; ++variant) {
      const std::string name = std::string(recipe.material) + "-" + std::to_string(variant);
      Signal signal = recipe.make(seedFromText(name), kVariantPitch[variant]);
      finishOneShot(signal, kFadeInSeconds, kFadeOutSeconds, recipe.peakDbfs);
      files.push_back({"audio/" + name + ".wav", encodeWav(signal)});
    }
  }
  return files;
}

}  // namespace molvar::assetgen
