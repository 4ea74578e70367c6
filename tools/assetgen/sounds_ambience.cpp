// Movement sounds, the interface click and the four ambience loops. A loop is built on a circle:
// its noise is filtered round the loop (applyFilterLooped), its slow swells complete whole cycles in
// the loop's length, and its events wrap past the end to the start, so it repeats without a click.
#include <cmath>
#include <numbers>

#include "noise.h"
#include "sounds.h"
#include "synth.h"

namespace molvar::assetgen {
namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
constexpr float kLoopSeconds = 5.0f;
constexpr float kMovementSeconds = 0.34f;
constexpr float kClickSeconds = 0.09f;

Signal silence(float seconds) { return Signal(static_cast<std::size_t>(samplesFor(seconds)), 0.0f); }

Signal whiteNoise(Noise& noise, float seconds) {
  Signal signal = silence(seconds);
  for (float& v : signal) v = noise.white();
  return signal;
}

// A slow swell that completes whole cycles over the loop: the sum of a few sines at multiples of the
// loop's fundamental (0.2 Hz for five seconds), in 0..1.
float swell(float seconds, std::initializer_list<std::pair<int, float>> harmonics, float phase) {
  float sum = 0, total = 0;
  for (const auto& [harmonic, weight] : harmonics) {
    sum +=
        weight * std::sin(kTwoPi * static_cast<float>(harmonic) * seconds / kLoopSeconds + phase * harmonic);
    total += weight;
  }
  return 0.5f + 0.5f * sum / total;
}

void mixInto(Signal& target, const Signal& source, float gain) {
  for (std::size_t i = 0; i < target.size(); ++i) target[i] += gain * source[i];
}

// Adds a short tone burst at `start` (seconds), wrapping round the loop's end.
void addWrappedPulse(Signal& loop, float start, float hz, float length, float amplitude) {
  const int n = static_cast<int>(loop.size()), first = samplesFor(start), count = samplesFor(length);
  for (int i = 0; i < count; ++i) {
    const float t = static_cast<float>(i) / kSampleRate;
    const float window =
        std::sin(std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(count));
    loop[static_cast<std::size_t>((first + i) % n)] +=
        amplitude * window * window * std::sin(kTwoPi * hz * t);
  }
}

Signal industrial() {
  Noise noise(seedFromText("industrial"));
  Signal loop = silence(kLoopSeconds);
  // Mains hum of the hall's machines: 50 Hz and its harmonics (250 whole cycles in five seconds).
  constexpr float kHumHz = 50;
  const float harmonics[] = {1.0f, 0.55f, 0.32f, 0.16f, 0.1f, 0.05f};
  for (std::size_t i = 0; i < loop.size(); ++i) {
    const float t = static_cast<float>(i) / kSampleRate;
    float hum = 0;
    for (int k = 0; k < 6; ++k) hum += harmonics[k] * std::sin(kTwoPi * kHumHz * (k + 1) * t + 0.7f * k);
    loop[i] = 0.3f * hum * (0.85f + 0.15f * swell(t, {{1, 1.0f}, {3, 0.5f}}, 0.4f));
  }
  Signal rumble = whiteNoise(noise, kLoopSeconds);
  applyFilterLooped(rumble, Biquad::lowPass(140));
  applyFilterLooped(rumble, Biquad::lowPass(140));
  mixInto(loop, rumble, 2.2f);
  Signal air = whiteNoise(noise, kLoopSeconds);
  applyFilterLooped(air, Biquad::bandPass(900, 0.6f));
  for (std::size_t i = 0; i < air.size(); ++i) {
    air[i] *= 0.6f + 0.4f * swell(static_cast<float>(i) / kSampleRate, {{2, 1.0f}, {5, 0.4f}}, 1.3f);
  }
  mixInto(loop, air, 0.12f);
  // A distant metallic knock somewhere in the hall, once per loop.
  Signal knock = silence(kLoopSeconds);
  for (const float ratio : {1.0f, 2.76f, 5.4f})
    addMode(knock, {310 * ratio, 0.18f / ratio, 0.05f / ratio, 0}, 2.3f);
  applyFilterLooped(knock, Biquad::lowPass(1400));
  mixInto(loop, knock, 1.0f);
  finishLoop(loop, -21, -3);
  return loop;
}

Signal outdoor() {
  Noise noise(seedFromText("outdoor"));
  Signal body = whiteNoise(noise, kLoopSeconds);
  applyFilterLooped(body, Biquad::lowPass(420));
  applyFilterLooped(body, Biquad::lowPass(600));
  Signal whistle = whiteNoise(noise, kLoopSeconds);
  applyFilterLooped(whistle, Biquad::bandPass(760, 6));
  Signal leaves = whiteNoise(noise, kLoopSeconds);
  applyFilterLooped(leaves, Biquad::highPass(2600));
  Signal loop = silence(kLoopSeconds);
  for (std::size_t i = 0; i < loop.size(); ++i) {
    const float t = static_cast<float>(i) / kSampleRate;
    const float gust = swell(t, {{1, 1.0f}, {2, 0.6f}, {3, 0.35f}, {7, 0.15f}}, 0.9f);
    loop[i] =
        body[i] * (0.45f + 0.9f * gust) + whistle[i] * 0.5f * gust * gust + leaves[i] * 0.05f * (0.3f + gust);
  }
  finishLoop(loop, -21, -3);
  return loop;
}

Signal white() {
  Noise noise(seedFromText("white"));
  // A quiet laboratory: ventilation air, soft and steady, with a faint motor underneath.
  Signal loop = whiteNoise(noise, kLoopSeconds);
  applyFilterLooped(loop, Biquad::lowPass(1600));
  applyFilterLooped(loop, Biquad::lowPass(2600));
  Signal hiss = whiteNoise(noise, kLoopSeconds);
  applyFilterLooped(hiss, Biquad::bandPass(4200, 0.7f));
  mixInto(loop, hiss, 0.06f);
  for (std::size_t i = 0; i < loop.size(); ++i) {
    const float t = static_cast<float>(i) / kSampleRate;
    loop[i] = loop[i] * (0.92f + 0.08f * swell(t, {{1, 1.0f}}, 0.2f)) + 0.015f * std::sin(kTwoPi * 120 * t);
  }
  finishLoop(loop, -28, -6);
  return loop;
}

Signal night() {
  Noise noise(seedFromText("night"));
  Signal loop = whiteNoise(noise, kLoopSeconds);
  applyFilterLooped(loop, Biquad::lowPass(700));
  applyFilterLooped(loop, Biquad::lowPass(700));
  for (float& v : loop) v *= 0.6f;
  // Crickets: each chirps in short trains of pulses at its own pitch, rate and distance.
  struct Cricket {
    float hz, period, level;
    int pulses;
  };
  const Cricket crickets[] = {{4650, 0.625f, 0.05f, 4}, {4200, 0.8333f, 0.028f, 3}, {5350, 0.5f, 0.016f, 5}};
  for (const Cricket& cricket : crickets) {
    const float offset = noise.uniform() * cricket.period;
    for (float chirp = offset; chirp < kLoopSeconds; chirp += cricket.period) {
      for (int p = 0; p < cricket.pulses; ++p) {
        const float jitter = noise.between(-0.002f, 0.002f);
        addWrappedPulse(loop, chirp + p * 0.03f + jitter, cricket.hz, 0.016f,
                        cricket.level * noise.between(0.8f, 1.0f));
      }
    }
  }
  Signal katydid = silence(kLoopSeconds);
  for (std::size_t i = 0; i < katydid.size(); ++i) {
    const float t = static_cast<float>(i) / kSampleRate;
    const float buzz = std::pow(0.5f + 0.5f * std::sin(kTwoPi * 31.2f * t), 6.0f);
    katydid[i] = buzz * std::sin(kTwoPi * 7200 * t) * (0.4f + 0.6f * swell(t, {{2, 1.0f}}, 0.0f));
  }
  mixInto(loop, katydid, 0.006f);
  finishLoop(loop, -25, -3);
  return loop;
}

Signal roll() {
  Noise noise(seedFromText("roll"));
  Signal signal = silence(kMovementSeconds);
  Signal rumble = whiteNoise(noise, kMovementSeconds);
  applyFilter(rumble, Biquad::lowPass(320));
  applyFilter(rumble, Biquad::lowPass(500));
  mixInto(signal, rumble, 0.8f);
  // A rolling rock meets the floor at its corners: irregular low knocks some thirty times a second.
  for (float when = 0.01f; when < kMovementSeconds; when += noise.between(0.022f, 0.045f)) {
    const float level = noise.between(0.3f, 1.0f);
    addNoiseBurst(signal, noise, Biquad::lowPass(1400), when, 0.006f, 0.5f * level);
    addMode(signal, {noise.between(120, 260), 0.02f, 0.4f * level, 0}, when);
  }
  finishOneShot(signal, 0.03f, 0.08f, -2);
  return signal;
}

Signal scrape() {
  Noise noise(seedFromText("scrape"));
  Signal excitation = whiteNoise(noise, kMovementSeconds);
  // Stick-slip: the contact grabs and lets go many times a second, so the friction noise flutters.
  float grip = 0;
  for (float& v : excitation) {
    grip += 0.04f * (noise.uniform() - grip);
    v *= 0.4f + 1.2f * grip;
  }
  Signal signal = silence(kMovementSeconds);
  // The sliding piece's own resonances, rung continuously by the friction.
  struct Resonance {
    float hz, q, gain;
  };
  for (const Resonance& r : {Resonance{1150, 30, 1.0f}, Resonance{2730, 40, 0.8f}, Resonance{4310, 45, 0.55f},
                             Resonance{6120, 50, 0.35f}}) {
    Signal ringing = excitation;
    applyFilter(ringing, Biquad::bandPass(r.hz, r.q));
    mixInto(signal, ringing, r.gain);
  }
  Signal hiss = excitation;
  applyFilter(hiss, Biquad::bandPass(3000, 0.8f));
  mixInto(signal, hiss, 0.25f);
  finishOneShot(signal, 0.04f, 0.09f, -2);
  return signal;
}

Signal click() {
  Signal signal = silence(kClickSeconds);
  Noise noise(seedFromText("click"));
  addMode(signal, {1750, 0.007f, 1.0f, 0});
  addMode(signal, {3900, 0.003f, 0.35f, 0});
  addNoiseBurst(signal, noise, Biquad::bandPass(5000, 1.0f), 0, 0.0015f, 0.4f);
  finishOneShot(signal, 0.0004f, 0.03f, -3);
  return signal;
}

}  // namespace

std::vector<AssetFile> generateEffectSounds() {
  return {{"audio/roll.wav", encodeWav(roll())},
          {"audio/scrape.wav", encodeWav(scrape())},
          {"audio/click.wav", encodeWav(click())}};
}

std::vector<AssetFile> generateAmbienceLoops() {
  return {{"audio/industrial.wav", encodeWav(industrial())},
          {"audio/outdoor.wav", encodeWav(outdoor())},
          {"audio/white.wav", encodeWav(white())},
          {"audio/night.wav", encodeWav(night())}};
}

const std::vector<SoundEntry>& soundTable() {
  static const std::vector<SoundEntry> table = [] {
    std::vector<SoundEntry> list;
    for (const char* material : {"concrete", "brick", "wood", "metal", "glass", "stone", "ceramic"}) {
      for (int variant = 0; variant < 3; ++variant) {
        list.push_back({std::string(material) + "-" + std::to_string(variant), 0.65f, false});
      }
    }
    list.push_back({"roll", kMovementSeconds, false});
    list.push_back({"scrape", kMovementSeconds, false});
    list.push_back({"click", kClickSeconds, false});
    for (const char* stage : {"industrial", "outdoor", "white", "night"})
      list.push_back({stage, kLoopSeconds, true});
    return list;
  }();
  return table;
}

}  // namespace molvar::assetgen
