// Viewport picking and selection outlines: what the user waits for on a click, on every pointer move
// while placing on surfaces, and when a piece is first selected.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "fracture/shape_geometry.h"
#include "render/logic/crease_edges.h"
#include "render/logic/picking.h"
#include "scene/builders/scenarios.h"

namespace molvar {
namespace {

constexpr std::size_t kPieceCount = 320;  // the most live pieces a world holds
constexpr int kFieldColumns = 5;
constexpr double kFieldSpacingX = 10.5;  // a rubble field is about 10 m wide and 7 m deep
constexpr double kFieldSpacingZ = 7.5;

// Ten rubble fields side by side: the scenario's mix of rocks, spheres, blocks, bricks, cubes, modules
// and ramps, 320 pieces in all, with their meshes and pick targets built as the stage keeps them.
struct RubbleYard {
  std::vector<std::shared_ptr<const Mesh>> meshes;
  std::vector<PickTarget> targets;
  std::vector<Ray> rays;

  RubbleYard() {
    const SceneDocument field = makeScene(Scenario::rubble, "Bench");
    for (std::size_t i = 0; targets.size() < kPieceCount; ++i) {
      const Piece& piece = field.pieces[i % field.pieces.size()];
      const auto copy = static_cast<int>(i / field.pieces.size());
      const Vec3 offset((copy % kFieldColumns - 2) * kFieldSpacingX, 0,
                        (copy / kFieldColumns - 0.5) * kFieldSpacingZ);
      meshes.push_back(shapeGeometry(piece.shape, piece.size));
      const glm::dquat rotation(piece.rotation.w, piece.rotation.x, piece.rotation.y, piece.rotation.z);
      targets.push_back(makePickTarget(*meshes.back(), piece.id, piece.position + offset, rotation));
    }
    // A click lands on a piece: one ray from a camera above the yard through each piece's centre.
    const Vec3 eye(4, 13, 30);
    for (const PickTarget& target : targets) rays.push_back({eye, glm::normalize(target.position - eye)});
  }
};

// One click on a piece of a full yard; `hitShare` tells how many of the rays found one (all should).
void BM_PickInFullRubbleYard(benchmark::State& state) {
  const RubbleYard yard;
  std::size_t next = 0;
  std::size_t hits = 0;
  for (auto _ : state) {
    const auto hit = pick(yard.targets, yard.rays[next]);
    hits += hit ? 1 : 0;
    benchmark::DoNotOptimize(hit);
    next = (next + 1) % yard.rays.size();
  }
  state.counters["hitShare"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PickInFullRubbleYard)->Unit(benchmark::kMicrosecond);

// The worst click: a ray skimming the ground along a whole row of fields, through most bounding spheres.
void BM_PickAlongRubbleRow(benchmark::State& state) {
  const RubbleYard yard;
  const Ray skim{Vec3(-40, 0.2, -3.75), glm::normalize(Vec3(1, 0, 0.02))};
  for (auto _ : state) benchmark::DoNotOptimize(pick(yard.targets, skim));
}
BENCHMARK(BM_PickAlongRubbleRow)->Unit(benchmark::kMicrosecond);

// The outline of a newly selected piece when its geometry has none cached yet.
void BM_BuildSelectionOutline(benchmark::State& state) {
  const Shape shape = shapeCatalogue()[static_cast<std::size_t>(state.range(0))];
  state.SetLabel(std::string(keyOf(shape)));
  const auto mesh = shapeGeometry(shape, Vec3(1.2, 0.9, 1.1));
  for (auto _ : state) benchmark::DoNotOptimize(creaseEdges(*mesh));
}
BENCHMARK(BM_BuildSelectionOutline)->Arg(0)->Arg(3)->Arg(10)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace molvar
