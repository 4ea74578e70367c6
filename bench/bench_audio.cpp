// The audio thread's cost: how much of a core the mix takes while a collapse keeps every voice busy.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <random>

#include "audio/core/mix_graph.h"
#include "audio/core/wav.h"

namespace molvar::audio {
namespace {

constexpr int kOutputRate = 48000;
constexpr int kSoundRate = 24000;
constexpr std::size_t kPullFrames = 480;
constexpr int kImpactVoices = 15;

std::shared_ptr<const Buffer> noiseBurst(double seconds, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
  Buffer buffer{kSoundRate, std::vector<float>(static_cast<std::size_t>(seconds * kSoundRate))};
  for (std::size_t i = 0; i < buffer.samples.size(); ++i) {
    buffer.samples[i] = noise(random) * std::exp(-static_cast<float>(i) / (0.3f * kSoundRate));
  }
  return std::make_shared<const Buffer>(std::move(buffer));
}

// The busiest mix the engine allows: 15 impact voices at their spread of pitches and positions, the
// ambience loop and a click, rendered one second at a time in device-sized pulls: the time per
// iteration is the time per second of audio.
void BM_MixSecondOfCollapse(benchmark::State& state) {
  MixGraph graph(kOutputRate);
  const auto impact = noiseBurst(1.1, 1);
  const auto ambience = noiseBurst(5.0, 2);
  const auto click = noiseBurst(0.09, 3);
  graph.start(ambience, VoiceParams{Bus::ambience, 1, {}, 1, true});
  std::vector<float> pull(2 * kPullFrames);
  for (auto _ : state) {
    for (int voice = 0; voice < kImpactVoices; ++voice) {
      const double rate = 0.85 + 0.32 * voice / kImpactVoices;
      const float pan = -0.88f + 1.76f * static_cast<float>(voice) / kImpactVoices;
      graph.start(impact, VoiceParams{Bus::physics, 0.5f, pan, rate, false});
    }
    graph.start(click, VoiceParams{Bus::ui, 1, {}, 1, false});
    for (int pulls = 0; pulls < kOutputRate / static_cast<int>(kPullFrames); ++pulls) graph.render(pull);
    benchmark::DoNotOptimize(pull.data());
    graph.collectEnded(nullptr);
  }
}
BENCHMARK(BM_MixSecondOfCollapse)->Unit(benchmark::kMillisecond);

// The first hit of a material: decoding its 0.65 s sound.
void BM_DecodeImpactSound(benchmark::State& state) {
  const auto sound = noiseBurst(0.65, 4);
  const auto bytes = encodeWav(sound->samples, 1, kSoundRate);
  for (auto _ : state) benchmark::DoNotOptimize(decodeWav(bytes));
}
BENCHMARK(BM_DecodeImpactSound)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace molvar::audio
