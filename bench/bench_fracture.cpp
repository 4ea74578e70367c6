// What a user waits for in fracture geometry: the mesh of a newly placed piece of each shape at a size
// not seen before (a cold cache), all twelve at once, and the cut of a concrete block and a glass
// pane at the moment they break (the shape cache warm, as it is in a running scene).
#include <benchmark/benchmark.h>

#include "fracture/cell_fracture.h"
#include "fracture/shape_geometry.h"
#include "scene/catalogue.h"

namespace molvar {
namespace {

Mesh buildShapeMesh(Shape shape) {
  const Vec3 size = shapeDefaults(shape).size;
  return buildPolygonMesh(hullPolygons(shapeOutline(shape, size)), {0, 0, 0}, size, shape);
}

void BM_ShapeMeshCold(benchmark::State& state) {
  const Shape shape = shapeCatalogue()[state.range(0)];
  state.SetLabel(std::string(keyOf(shape)));
  for (auto _ : state) benchmark::DoNotOptimize(buildShapeMesh(shape));
}
BENCHMARK(BM_ShapeMeshCold)->DenseRange(0, 11)->Unit(benchmark::kMicrosecond);

void BM_AllShapeMeshesCold(benchmark::State& state) {
  for (auto _ : state) {
    for (Shape shape : shapeCatalogue()) benchmark::DoNotOptimize(buildShapeMesh(shape));
  }
}
BENCHMARK(BM_AllShapeMeshesCold)->Unit(benchmark::kMicrosecond);

void fracture(benchmark::State& state, Shape shape, Vec3 size, Material material) {
  shapeGeometry(shape, size);
  std::size_t shards = 0;
  for (auto _ : state) {
    const auto cut = fractureShards("4b7c0e2a-91f3-4d6e-8a55-2f0c9e1b7d34", shape, size, material);
    shards = cut.size();
    benchmark::DoNotOptimize(cut.data());
  }
  state.counters["shards"] = static_cast<double>(shards);
}

void BM_FractureConcreteBlock(benchmark::State& state) {
  fracture(state, Shape::block, {1, 1, 1}, Material::concrete);
}
BENCHMARK(BM_FractureConcreteBlock)->Unit(benchmark::kMicrosecond);

void BM_FractureGlassPane(benchmark::State& state) {
  fracture(state, Shape::glass, {1.2, 0.9, 0.05}, Material::glass);
}
BENCHMARK(BM_FractureGlassPane)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace molvar
