/*
 * Turns scene pieces into scene-graph nodes that the renderer can draw. `add` picks a geometry,
 * uploads it once per distinct mesh, hangs a posed node under `objects_` and lets `attachDecal`
 * add a child node where `decalFor` grants one. The draw items hold raw pointers into the mesh
 * cache, the material pair and the piece's entry, so those must outlive the node. For that reason
 * `clear` takes the nodes out before it frees the entries, while the caches stay for the next
 * scene.
 */
#include "render/piece_meshes.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "fracture/cell_fracture.h"
#include "fracture/shape_geometry.h"
#include "render/logic/material_pairs.h"
#include "render/logic/stage_layout.h"
#include "render/procedural_images.h"

namespace molvar {
namespace {

// A decal needs a face wide and tall enough to carry its lettering.
constexpr double kDecalMinWidth = 0.96;
constexpr double kDecalMinHeight = 0.24;
constexpr double kLongDecalWidth = 2;
constexpr double kDecalMaxWidth = 0.72;
constexpr double kDecalWidthShare = 0.44;
constexpr double kDecalHeightShare = 0.64;
constexpr double kDecalLeftShift = -0.27;
constexpr double kDecalLift = 0.0013;  // off the face, against depth fighting
constexpr double kDecalOpacity = 0.72;
constexpr float kDecalPolygonOffset = -4;

}  // namespace

std::optional<DecalPlacement> decalFor(const Piece& piece) {
  if (piece.style != Style::accent || piece.fragment || piece.material != Material::concrete)
    return std::nullopt;
  // Written as a negated "greater than" so that a NaN size is refused too.
  if (!(piece.size.x > kDecalMinWidth) || !(piece.size.y > kDecalMinHeight)) return std::nullopt;
  DecalPlacement decal;
  decal.text = piece.size.x > kLongDecalWidth ? "M\u201301" : "M\u201302";
  // The cap takes over above a width of about 1.64: a piece 1.2 wide gets 0.44 × 1.2 = 0.528, one
  // 2.4 wide would get 1.056 and is held to 0.72.
  decal.width = std::min(kDecalMaxWidth, kDecalWidthShare * piece.size.x);
  decal.height = kDecalHeightShare * piece.size.y;
  decal.center = {kDecalLeftShift * piece.size.x, 0, piece.size.z / 2 + kDecalLift};
  return decal;
}

void attachDecal(const Piece& piece, SceneNode& node, MaterialLibrary& materials,
                 std::map<std::string, GLuint>& images, std::unique_ptr<GpuMesh>& mesh,
                 std::unique_ptr<GpuSurface>& surface) {
  const auto placement = decalFor(piece);
  if (!placement) return;
  mesh = std::make_unique<GpuMesh>(rectangleMesh(placement->width, placement->height));
  // A reference into the map: a new text starts at 0, which stands for "not uploaded yet", and the
  // assignment below fills the cache entry itself.
  GLuint& image = images[placement->text];
  if (image == 0) {
    const QString text = QString::fromStdString(placement->text);
    image = materials.upload([text] { return decalTexture(text); }, true);
  }
  SurfaceSpec spec;
  spec.unlit = true;
  surface = std::make_unique<GpuSurface>(materials.resolve(spec));
  surface->textures[0] = image;
  surface->opacity = kDecalOpacity;
  SceneNode& decal = node.addChild();
  decal.local = glm::translate(glm::mat4(1), glm::vec3(placement->center));
  DrawItem mark;
  mark.mesh = mesh.get();
  mark.surface = surface.get();
  mark.castShadow = false;
  // Without depth writes the mark hides nothing, and the ambient occlusion's normal pass skips it
  // as well.
  mark.depthWrite = false;
  mark.polygonOffset = kDecalPolygonOffset;
  decal.items.push_back(mark);
}

glm::mat4 pieceTransform(const Vec3& position, const Quat& rotation) {
  const glm::quat q(static_cast<float>(rotation.w), static_cast<float>(rotation.x),
                    static_cast<float>(rotation.y), static_cast<float>(rotation.z));
  // Rotation applies first, about the piece's own origin, then the move. Normalizing keeps a
  // quaternion that has drifted from unit length from scaling the piece.
  return glm::translate(glm::mat4(1), glm::vec3(position)) * glm::mat4_cast(glm::normalize(q));
}

const GpuMesh* PieceMeshes::upload(const std::shared_ptr<const Mesh>& mesh) {
  // The key is a bare address, so the slot also holds the shared pointer: were the mesh freed, a
  // new one could land on the same address and be drawn with the old GPU copy.
  auto& slot = meshes_[mesh.get()];
  if (!slot.second) slot = {mesh, std::make_unique<GpuMesh>(*mesh)};
  return slot.second.get();
}

std::shared_ptr<const Mesh> PieceMeshes::shardGeometry(const Piece& piece) {
  const Fragment& fragment = *piece.fragment;
  // Cuts are cached by source alone. The first fragment seen decides shape, size and material for
  // the rest, so fragments of one source must agree on them.
  auto it = shardCuts_.find(fragment.source);
  if (it == shardCuts_.end()) {
    std::vector<std::shared_ptr<const Mesh>> cut;
    for (const Shard& shard :
         fractureShards(fragment.source, fragment.shape, fragment.size, piece.material)) {
      cut.push_back(shard.geometry);
    }
    it = shardCuts_.emplace(fragment.source, std::move(cut)).first;
  }
  const std::shared_ptr<const Mesh>* cell = cutCell(it->second, fragment.index);
  return cell ? *cell : nullptr;
}

void PieceMeshes::add(const Piece& piece) {
  std::shared_ptr<const Mesh> geometry = piece.fragment ? shardGeometry(piece) : nullptr;
  const bool shard = geometry != nullptr;
  // Also reached by a fragment whose cell was not found; it is then drawn as a whole shape, with
  // the outer material only.
  if (!geometry) geometry = shapeGeometry(piece.shape, piece.size);
  if (!geometry || geometry->indices.empty()) return;
  Entry entry;
  entry.pair = materials_.get(piece.material, piece.style, pieceVariant(piece.id, piece.style));
  entry.node = &objects_.addChild();
  entry.node->local = pieceTransform(piece.position, piece.rotation);
  DrawItem item;
  item.mesh = upload(geometry);
  item.castShadow = piece.material != Material::glass;
  item.surface = &entry.pair->outer;
  entry.node->items.push_back(item);
  // A shard shows its cut faces with the inner material; a whole piece is all outer surface.
  if (shard && item.mesh->hasGroup(1)) {
    item.group = 1;
    item.surface = &entry.pair->inner;
    entry.node->items.push_back(item);
  }
  attachDecal(piece, *entry.node, materials_, decalImages_, entry.decalMesh, entry.decalSurface);
  // Moving the entry is harmless to the node's pointers, because the decal's mesh and surface live
  // on the heap and keep their addresses.
  pieces_.push_back(std::move(entry));
}

void PieceMeshes::clear() {
  for (const Entry& entry : pieces_) objects_.removeChild(entry.node);
  pieces_.clear();
}

}  // namespace molvar
