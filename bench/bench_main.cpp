// The benchmark program's entry: Google Benchmark's own run, then Qt torn down in order before the
// program's statics go, so that one run of every benchmark ends cleanly, with or without a display.
#include <benchmark/benchmark.h>

#include "bench_gl_context.h"

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  molvar::bench::releaseBenchQt();
  return 0;
}
