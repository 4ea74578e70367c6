// Building the ready-made scenes: what the user waits for when picking a scenario.
#include <benchmark/benchmark.h>

#include "scene/builders/scenarios.h"

namespace molvar {
namespace {

void BM_BuildScenario(benchmark::State& state) {
  const Scenario scenario = scenarioCatalogue()[static_cast<std::size_t>(state.range(0))];
  state.SetLabel(std::string(keyOf(scenario)));
  for (auto _ : state) benchmark::DoNotOptimize(makeScene(scenario, "Bench"));
}
BENCHMARK(BM_BuildScenario)->DenseRange(0, 7)->Unit(benchmark::kMicrosecond);

void BM_BuildAllScenarios(benchmark::State& state) {
  for (auto _ : state) {
    for (Scenario scenario : scenarioCatalogue()) benchmark::DoNotOptimize(makeScene(scenario, "Bench"));
  }
}
BENCHMARK(BM_BuildAllScenarios)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace molvar
