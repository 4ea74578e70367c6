// Documents and folders that the storage tests share.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "scene/pieces.h"
#include "scene/scene_json.h"

namespace molvar::testing {

// A small scene that uses every optional field: a painted, sleeping shard bonded to a plain sphere.
inline SceneDocument smallScene() {
  SceneDocument document;
  document.id = newId();
  document.name = "Köprü 3";
  PieceOverrides shard;
  shard.fragment = Fragment{"gone", 4, Shape::ramp, {1.8, 0.65, 1.2}};
  shard.size = Vec3{0.3, 0.2, 0.25};
  shard.breakable = false;
  shard.sleeping = true;
  shard.style = Style::accent;
  document.pieces.push_back(makePiece(Shape::ramp, {0.25, 0.5, -1}, shard));
  PieceOverrides sphere;
  sphere.sleeping = false;
  document.pieces.push_back(makePiece(Shape::sphere, {2, 0.45, 0}, sphere));
  document.bonds.push_back({document.pieces[0].id, document.pieces[1].id, 7.5});
  document.environment = Environment::night;
  document.gravity = -3.2;
  document.speed = 0.25;
  return document;
}

// A scene at the limits: pieceLimit pieces in a grid and bondLimit bonds between neighbours.
inline SceneDocument fullScene() {
  SceneDocument document;
  document.id = newId();
  document.name = "Full";
  for (std::size_t i = 0; i < pieceLimit; ++i) {
    PieceOverrides overrides;
    overrides.rotation = yawRotation(0.01 * static_cast<double>(i));
    overrides.sleeping = i % 2 == 0;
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

inline nlohmann::json asJson(const SceneDocument& document) {
  return nlohmann::json::parse(toJson(document).dump());
}

// A fresh empty folder, removed with everything in it when the test ends.
class TemporaryFolder {
 public:
  explicit TemporaryFolder(const std::filesystem::path& base = std::filesystem::temp_directory_path()) {
    std::string pattern = (base / "molvar-storage-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TemporaryFolder() {
    std::error_code error;
    std::filesystem::remove_all(path_, error);
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace molvar::testing
