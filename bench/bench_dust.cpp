// Impact dust: what each drawn frame spends on the particles when a big collapse fills both pools.
#include <benchmark/benchmark.h>

#include "render/dust/dust_particles.h"

namespace molvar {
namespace {

constexpr double kFrame = 1.0 / 60;
constexpr double kGravity = 9.81;
constexpr double kBufferHeight = 1080;

ImpactEvent heavyBreak() {
  ImpactEvent event;
  event.position = Vec3(0, 1.2, 0);
  event.power = 25;
  event.material = Material::glass;
  event.broken = true;
  return event;
}

Preferences ultraPreferences() {
  Preferences prefs = defaultPreferences();
  prefs.quality = Quality::ultra;
  prefs.dust = 1;
  prefs.particles = 1;
  return prefs;
}

void fill(DustParticles& particles) {
  while (particles.dust().size() < kDustCapacity || particles.chips().size() < kChipCapacity) {
    particles.emit(heavyBreak(), ultraPreferences());
  }
}

// One frame's update with 780 puffs and 530 chips alive. The shortest chip life is 0.55 s, so putting
// the freshly filled pools back every 30 frames keeps both pools full throughout.
constexpr int kFramesBetweenRefills = 30;

void BM_DustUpdateFullPools(benchmark::State& state) {
  DustParticles fresh;
  fill(fresh);
  DustParticles particles = fresh;
  int frames = 0;
  for (auto _ : state) {
    if (++frames == kFramesBetweenRefills) {
      state.PauseTiming();
      particles = fresh;
      frames = 0;
      state.ResumeTiming();
    }
    particles.update(kFrame, kGravity, Vec3(1.5, 0, 0), kBufferHeight);
    benchmark::DoNotOptimize(particles.points().positions.data());
    benchmark::DoNotOptimize(particles.instances().transforms.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kDustCapacity + kChipCapacity));
}
BENCHMARK(BM_DustUpdateFullPools)->Unit(benchmark::kMicrosecond);

// The impact callback's share: one heavy break emitted into pools with room.
void BM_DustEmitHeavyBreak(benchmark::State& state) {
  DustParticles particles;
  for (auto _ : state) {
    if (particles.dust().size() + 60 > kDustCapacity || particles.chips().size() + 60 > kChipCapacity) {
      state.PauseTiming();
      particles.clear();
      state.ResumeTiming();
    }
    particles.emit(heavyBreak(), ultraPreferences());
  }
}
BENCHMARK(BM_DustEmitHeavyBreak)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace molvar
