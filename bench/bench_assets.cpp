// How long rebuilding every generated asset takes (it runs in the tests and after each change to a recipe),
// and how many bytes it makes.
#include <benchmark/benchmark.h>

#include "assets.h"

namespace {

void BM_GenerateAllAssets(benchmark::State& state) {
  std::size_t files = 0, bytes = 0;
  for (auto _ : state) {
    files = 0;
    bytes = 0;
    for (const auto& group : molvar::assetgen::assetGroups()) {
      for (const auto& file : group.generate()) {
        ++files;
        bytes += file.bytes.size();
      }
    }
  }
  state.counters["files"] = static_cast<double>(files);
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_GenerateAllAssets)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
