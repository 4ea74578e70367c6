// What a user waits for when a scene is read back: the validator over a full document, and the import
// of a scene file close to the size limit.
#include <filesystem>
#include <fstream>

#include <benchmark/benchmark.h>

#include "scene/pieces.h"
#include "scene/scene_json.h"
#include "scene/storage/scene_file.h"
#include "scene/storage/validate_scene.h"

namespace molvar {
namespace {

// pieceLimit pieces in a grid and bondLimit bonds between neighbours, every optional field present.
SceneDocument fullScene() {
  SceneDocument document;
  document.id = newId();
  document.name = "Full";
  for (std::size_t i = 0; i < pieceLimit; ++i) {
    PieceOverrides overrides;
    overrides.rotation = yawRotation(0.01 * static_cast<double>(i));
    overrides.sleeping = i % 2 == 0;
    overrides.style = Style::charcoal;
    overrides.fragment = Fragment{newId(), static_cast<int>(i % 9), Shape::block, {1.45, 0.55, 0.83}};
    const double x = static_cast<double>(i % 16) - 8;
    const double y = 0.3 + 0.6 * static_cast<double>(i / 16);
    document.pieces.push_back(makePiece(Shape::brick, {x, y, 0.5}, overrides));
  }
  for (std::size_t i = 0; document.bonds.size() < bondLimit; ++i) {
    const std::size_t a = i % pieceLimit;
    const std::size_t b = (i + 1 + i / pieceLimit) % pieceLimit;
    document.bonds.push_back({document.pieces[a].id, document.pieces[b].id, 4.5});
  }
  return document;
}

// A valid scene file of about 2.4 MB: the full scene, its pieces padded with a field that readers drop.
std::string largeSceneFileText() {
  constexpr std::size_t kTargetBytes = 2400000;
  OrderedJson json = toJson(fullScene());
  const std::size_t padding = (kTargetBytes - sceneFileText(fullScene()).size()) / pieceLimit;
  for (auto& piece : json["pieces"]) piece["notes"] = std::string(padding, 'n');
  return json.dump(2) + "\n";
}

void BM_ValidateFullScene(benchmark::State& state) {
  const nlohmann::json value(toJson(fullScene()));
  for (auto _ : state) {
    auto document = validateScene(value);
    if (!document) state.SkipWithError("the full scene was refused");
    benchmark::DoNotOptimize(document);
  }
}
BENCHMARK(BM_ValidateFullScene)->Unit(benchmark::kMillisecond);

void BM_ImportLargeSceneFile(benchmark::State& state) {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / "molvar-bench-large.molvar.json";
  const std::string text = largeSceneFileText();
  std::ofstream(file, std::ios::binary) << text;
  for (auto _ : state) {
    auto document = importSceneFile(file);
    if (!document) state.SkipWithError(("the large file was refused: " + document.reason()).c_str());
    benchmark::DoNotOptimize(document);
  }
  state.counters["bytes"] = static_cast<double>(text.size());
  std::filesystem::remove(file);
}
BENCHMARK(BM_ImportLargeSceneFile)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace molvar
