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
#include "render/scene_graph.h"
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

// Hangs the piece's decal, when it has one, under the piece's node: a rectangle with an unlit,
// see-through surface showing the decal image, which is drawn once per text and kept in `images`.
// `mesh` and `surface` receive the GPU objects, which must live as long as the node draws them.
void attachDecal(const Piece& piece, SceneNode& node, MaterialLibrary& materials,
                 std::map<std::string, GLuint>& images, std::unique_ptr<GpuMesh>& mesh,
                 std::unique_ptr<GpuSurface>& surface);

glm::mat4 pieceTransform(const Vec3& position, const Quat& rotation);

// Each piece is a node under `objects`, placed by its pose, drawing its surfaces, with its decal as a
// child node.
class PieceMeshes {
 public:
  PieceMeshes(MaterialLibrary& materials, SceneNode& objects) : materials_(materials), objects_(objects) {}
  ~PieceMeshes() { clear(); }
  PieceMeshes(const PieceMeshes&) = delete;
  PieceMeshes& operator=(const PieceMeshes&) = delete;

  void add(const Piece& piece);
  void clear();
  std::size_t size() const { return pieces_.size(); }

 private:
  struct Entry {
    SceneNode* node = nullptr;
    std::shared_ptr<const GpuMaterialPair> pair;
    std::unique_ptr<GpuMesh> decalMesh;
    std::unique_ptr<GpuSurface> decalSurface;
  };

  const GpuMesh* upload(const std::shared_ptr<const Mesh>& mesh);
  std::shared_ptr<const Mesh> shardGeometry(const Piece& piece);

  MaterialLibrary& materials_;
  SceneNode& objects_;
  std::map<const Mesh*, std::pair<std::shared_ptr<const Mesh>, std::unique_ptr<GpuMesh>>> meshes_;
  std::map<std::string, std::vector<std::shared_ptr<const Mesh>>> shardCuts_;
  std::map<std::string, GLuint> decalImages_;
  std::vector<Entry> pieces_;
};

}  // namespace molvar
