// The pieces of a scene as drawable instances: each piece's shared geometry (the shape cache, or its
// shard's geometry for a fragment), its material pair and variant, and the decal of painted concrete.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>

#include "fracture/mesh.h"
#include "render/gpu_mesh.h"
#include "render/material_library.h"
#include "render/renderer.h"
#include "scene/document.h"

namespace molvar {

// Where a decal sits on its piece, or nothing when the piece gets none.
struct DecalPlacement {
  std::string text;
  double width = 0;
  double height = 0;
  Vec3 center{0, 0, 0};  // in the piece's frame
};
std::optional<DecalPlacement> decalFor(const Piece& piece);

glm::mat4 pieceTransform(const Vec3& position, const Quat& rotation);

class PieceMeshes {
 public:
  explicit PieceMeshes(MaterialLibrary& materials) : materials_(materials) {}

  void add(const Piece& piece);
  void clear() { pieces_.clear(); }
  void appendItems(std::vector<DrawItem>& items) const;
  std::size_t size() const { return pieces_.size(); }

 private:
  struct Decal {
    std::unique_ptr<GpuMesh> mesh;
    GpuSurface surface;
    glm::mat4 offset{1};
  };
  struct Entry {
    const GpuMesh* mesh = nullptr;
    std::shared_ptr<const GpuMaterialPair> pair;
    glm::mat4 transform{1};
    bool shard = false;
    bool castShadow = true;
    std::shared_ptr<Decal> decal;
  };

  const GpuMesh* upload(const std::shared_ptr<const Mesh>& mesh);
  std::shared_ptr<const Mesh> shardGeometry(const Piece& piece);

  MaterialLibrary& materials_;
  std::map<const Mesh*, std::pair<std::shared_ptr<const Mesh>, std::unique_ptr<GpuMesh>>> meshes_;
  std::map<std::string, std::vector<std::shared_ptr<const Mesh>>> shardCuts_;
  std::map<std::string, GLuint> decalImages_;
  std::vector<Entry> pieces_;
};

}  // namespace molvar
