// The RenderStage's pieces, outlines, overlays and picking. Frames, settings and the GL context's life
// are in render_stage_frame.cpp.
#include "render/render_stage.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "fracture/shape_geometry.h"
#include "render/logic/color.h"
#include "render/logic/material_pairs.h"
#include "render/logic/stage_layout.h"
#include "render/piece_meshes.h"
#include "render/procedural_images.h"
#include "scene/vector_math.h"

namespace molvar {
namespace {

// Keeps one StageMesh per piece id in `meshes_` and mirrors it into the structures that draw and
// pick it: a node under `objects_`, shard batches, selection outlines and `picks_`. A whole piece
// is drawn by its node, while a shard is merged into two shared batches that are rebuilt when
// marked dirty. The mirrors hold raw pointers, so a removal has to clear them before the StageMesh
// is freed. While `lost_` is set, the CPU-side state is still recorded but no GL object is made.
// Overlays follow the same split: a setter stores the request, calls markChanged, and a build step
// turns the request into geometry.
constexpr double kPreviewOpacity = 0.34;
constexpr int kPreviewRenderOrder = 2;
constexpr std::string_view kPreviewColor = "#f6ae68";
constexpr std::string_view kBlockedColor = "#ec584a";
constexpr double kArrowBaseLength = 0.8;
constexpr double kArrowStrengthLength = 2;
constexpr double kArrowHeadLength = 0.24;
constexpr double kArrowHeadWidth = 0.13;
constexpr int kArrowHeadSides = 12;
constexpr double kGridSide = 30;
constexpr int kGridDivisions = 60;
constexpr double kGridHeight = 0.018;
constexpr std::string_view kGridCentreColor = "#a76e46";
constexpr std::string_view kGridLineColor = "#79766c";

void pushVertex(std::vector<float>& out, const glm::vec3& v) { out.insert(out.end(), {v.x, v.y, v.z}); }

}  // namespace

// --- Pieces -------------------------------------------------------------------------------------------

const GpuMesh* RenderStage::gpuMesh(const std::shared_ptr<const Mesh>& mesh) {
  // Indexing inserts an empty slot for a new address, which the check below then fills. The
  // returned pointer survives rehashing because the map owns the GpuMesh through a unique_ptr; it
  // ends when the slot is refilled or dropped.
  auto& slot = gpuMeshes_[mesh.get()];
  // A freed geometry's address may come back for a new one; the weak reference tells them apart.
  if (!slot.second || slot.first.expired()) slot = {mesh, std::make_unique<GpuMesh>(*mesh)};
  return slot.second.get();
}

// Both caches hold weak references, so an entry expires once nothing else owns its geometry or
// segments. Call it after the owner is gone, as remove does, or the entry is still alive and
// stays.
void RenderStage::dropUnusedGpuMeshes() {
  std::erase_if(gpuMeshes_, [](const auto& entry) { return entry.second.first.expired(); });
  std::erase_if(outlines_, [](const auto& entry) { return entry.second.first.expired(); });
}

// Nothing is registered for a duplicate id or for geometry without indices, so such a piece has no
// mesh to pick or select and getMesh returns null for it.
void RenderStage::add(const StageRecord& record) {
  const Piece& piece = record.data;
  if (meshes_.contains(piece.id)) return;
  auto mesh = std::make_unique<StageMesh>();
  mesh->piece = piece;
  // A shard without geometry falls through to the plain shape of the piece and is then drawn by
  // its node, not in batches.
  if (record.shard && record.shard->geometry) {
    mesh->geometry = record.shard->geometry;
    mesh->shard = true;
  } else {
    mesh->geometry = shapeGeometry(piece.shape, piece.size);
  }
  if (!mesh->geometry || mesh->geometry->indices.empty()) return;
  mesh->position = record.pose.pos;
  mesh->rotation = record.pose.rot;
  mesh->castShadow = piece.material != Material::glass;
  mesh->bounds = meshBounds(*mesh->geometry);
  markChanged();
  // Without a context the node, material pair and batches stay null, which is why place and remove
  // test for them.
  if (!lost_) attach(*mesh);
  // The raw pointer is taken before the move below. It stays valid because moving the unique_ptr
  // into the map does not move the StageMesh itself.
  picks_.push_back(mesh.get());
  meshes_.emplace(piece.id, std::move(mesh));
}

// Gives a mesh its node, surfaces and decal on the current context.
void RenderStage::attach(StageMesh& mesh) {
  const Piece& piece = mesh.piece;
  mesh.pair = materials_->get(piece.material, piece.style, pieceVariant(piece.id, piece.style));
  // A shard gets a node too, though without draw items: rebuildBatch reads its transform from
  // there.
  mesh.node = &objects_.addChild();
  mesh.node->local = pieceTransform(mesh.position, mesh.rotation);
  if (mesh.shard) {
    for (int group = 0; group < 2; ++group) {
      ShardBatch& batch = batchFor(mesh.pair, group);
      batch.members.push_back(&mesh);
      batch.castShadow = mesh.castShadow;
      batch.dirty = true;
      // The back pointer lets place mark the batch dirty and leaveBatches find it without a
      // search.
      mesh.batches[static_cast<std::size_t>(group)] = &batch;
    }
    return;
  }
  DrawItem item;
  item.mesh = gpuMesh(mesh.geometry);
  item.castShadow = mesh.castShadow;
  // Points into the material pair, which `mesh.pair` keeps alive as long as the mesh.
  item.surface = &mesh.pair->outer;
  mesh.node->items.push_back(item);
  addDecal(mesh);
}

void RenderStage::addDecal(StageMesh& mesh) {
  attachDecal(mesh.piece, *mesh.node, *materials_, decals_, mesh.decalMesh, mesh.decalSurface);
}

// The order matters: selection, node, batches and picks let go of the mesh first, then the erase
// frees it, and the cache sweep comes last because the geometry may expire only with that erase.
void RenderStage::remove(const std::string& id) {
  const auto it = meshes_.find(id);
  if (it == meshes_.end()) return;
  markChanged();
  selections_.erase(id);
  StageMesh* mesh = it->second.get();
  if (mesh->node) objects_.removeChild(mesh->node);
  leaveBatches(*mesh);
  std::erase(picks_, mesh);
  meshes_.erase(it);
  dropUnusedGpuMeshes();
}

void RenderStage::place(StageMesh& mesh, const Vec3& position, const Quat& rotation, const Vec3& scale) {
  // An exact comparison, so a piece at rest neither requests a new frame nor forces its batches to
  // be merged again.
  if (mesh.position == position && mesh.rotation == rotation && mesh.scale == scale) return;
  markChanged();
  // Batches store world-space vertices, so moving the node alone would leave the shard drawn at
  // its old place.
  for (ShardBatch* batch : mesh.batches) {
    if (batch) batch->dirty = true;
  }
  mesh.position = position;
  mesh.rotation = rotation;
  mesh.scale = scale;
  if (mesh.node) {
    // Scale is applied first, along the piece's own axes, then the rotation and the translation.
    mesh.node->local = glm::scale(pieceTransform(position, rotation), glm::vec3(scale));
  }
}

void RenderStage::matrix(const PiecePose& piece, double alpha) {
  StageMesh* mesh = getMesh(piece.id);
  if (!mesh) return;
  const Pose drawn = interpolate(piece, alpha);
  // Passes the current scale back in, so syncing poses does not undo a scale set through place.
  place(*mesh, drawn.pos, drawn.rot, mesh->scale);
}

void RenderStage::sync(std::span<const PiecePose> pieces, double alpha) {
  for (const PiecePose& piece : pieces) matrix(piece, alpha);
}

StageMesh* RenderStage::getMesh(const std::string& id) {
  const auto it = meshes_.find(id);
  return it == meshes_.end() ? nullptr : it->second.get();
}

// Finds a batch by the contents of its surface, not just its address, so shards with different
// material pairs can share one when their surfaces are equal. The search is linear over the
// batches.
ShardBatch& RenderStage::batchFor(const std::shared_ptr<const GpuMaterialPair>& pair, int group) {
  const GpuSurface& surface = group == 0 ? pair->outer : pair->inner;
  const auto same = [&](const GpuSurface& other) {
    return other.spec == surface.spec && other.textures == surface.textures &&
           other.opacity == surface.opacity && other.uvScale == surface.uvScale;
  };
  for (const auto& batch : shardBatches_) {
    if (batch->group == group && (batch->surface == &surface || same(*batch->surface))) return *batch;
  }
  // Shards keep raw pointers to their batches, so each batch has its own allocation and does not
  // move when the vector grows.
  auto& made = shardBatches_.emplace_back(std::make_unique<ShardBatch>());
  // The batch holds the pair that created it, so `surface` stays valid even after the shards that
  // brought that pair have left.
  made->pair = pair;
  made->surface = &surface;
  made->group = group;
  return *made;
}

void RenderStage::leaveBatches(StageMesh& mesh) {
  // Iterates by reference so that the null written at the end lands in the mesh's own array. Once
  // an emptied batch is erased, that slot would otherwise dangle.
  for (ShardBatch*& batch : mesh.batches) {
    if (!batch) continue;
    std::erase(batch->members, &mesh);
    batch->dirty = true;
    if (batch->members.empty()) {
      std::erase_if(shardBatches_, [&](const auto& owned) { return owned.get() == batch; });
    }
    batch = nullptr;
  }
}

// Merges one face group of every member into a single world-space mesh, leaving out members that
// have no faces in that group.
void RenderStage::rebuildBatch(ShardBatch& batch) {
  Mesh merged;
  for (const StageMesh* member : batch.members) {
    const Mesh& geometry = *member->geometry;
    const DrawGroup& range = geometry.groups[static_cast<std::size_t>(batch.group)];
    if (range.count == 0) continue;
    const glm::mat4 model = member->node ? member->node->local : glm::mat4(1);
    // The inverse transpose keeps normals perpendicular to their faces when the scale differs
    // between axes.
    const glm::mat3 normals = glm::transpose(glm::inverse(glm::mat3(model)));
    // Indices are shifted by the vertices already merged: after a first shard with 24 vertices,
    // index 3 of the second becomes 27.
    const auto base = static_cast<std::uint32_t>(merged.vertices.size());
    // Copies the vertices of both groups, so the original indices need only the offset and no
    // remapping.
    for (const MeshVertex& v : geometry.vertices) {
      const glm::vec3 p(model * glm::vec4(v.position[0], v.position[1], v.position[2], 1));
      const glm::vec3 n = glm::normalize(normals * glm::vec3(v.normal[0], v.normal[1], v.normal[2]));
      merged.vertices.push_back({{p.x, p.y, p.z}, {n.x, n.y, n.z}, v.uv});
    }
    for (std::uint32_t i = range.start; i < range.start + range.count; ++i) {
      merged.indices.push_back(base + geometry.indices[i]);
    }
  }
  merged.groups[0] = {0, static_cast<std::uint32_t>(merged.indices.size())};
  // With nothing to draw the mesh is null, and appendShardBatches skips the batch.
  batch.mesh = merged.indices.empty() ? nullptr : std::make_unique<GpuMesh>(merged);
  batch.dirty = false;
}

void RenderStage::appendShardBatches() {
  for (const auto& batch : shardBatches_) {
    // Rebuilding is put off until here, so many moves between two frames cost one merge per batch.
    if (batch->dirty) rebuildBatch(*batch);
    if (!batch->mesh) continue;
    DrawItem item;
    item.mesh = batch->mesh.get();
    item.castShadow = batch->castShadow;
    item.surface = batch->surface;
    items_.push_back(item);
  }
}

// The cache is keyed by the segment list and holds it weakly, so an expired slot whose address is
// reused gets new lines. Returns null when the geometry has no segments to give.
const LineGeometry* RenderStage::outline(const std::shared_ptr<const Mesh>& mesh) {
  const CreaseEdgeCache::Segments segments = edges_.get(mesh);
  if (!segments) return nullptr;
  auto& slot = outlines_[segments.get()];
  if (!slot.second || slot.first.expired()) {
    slot = {segments, std::make_unique<LineGeometry>(*segments, std::span<const float>{})};
  }
  return slot.second.get();
}

void RenderStage::select(std::span<const std::string> ids) {
  markChanged();
  // Drops what is no longer asked for and keeps the rest, so outlines that stay selected are not
  // looked up again.
  std::erase_if(selections_, [&](const auto& entry) {
    return std::find(ids.begin(), ids.end(), entry.first) == ids.end();
  });
  for (const std::string& id : ids) {
    const StageMesh* mesh = getMesh(id);
    if (!mesh || selections_.contains(id)) continue;
    // The id is recorded even with a null outline, so `selected` answers correctly while the
    // context is lost.
    selections_[id] = lost_ ? nullptr : outline(mesh->geometry);
  }
}

// --- Overlays -----------------------------------------------------------------------------------------

void RenderStage::buildGrid() {
  std::vector<float> positions;
  std::vector<float> colors;
  const glm::vec3 centre = srgbComponents(kGridCentreColor);
  const glm::vec3 line = srgbComponents(kGridLineColor);
  const auto half = static_cast<float>(kGridSide / 2);
  const auto y = static_cast<float>(kGridHeight);
  // The inclusive end gives 61 steps, each with one line along z and one along x: i = 0 lies at
  // -15, i = 30 at 0 and i = 60 at 15.
  for (int i = 0; i <= kGridDivisions; ++i) {
    const float at = -half + static_cast<float>(kGridSide) * static_cast<float>(i) / kGridDivisions;
    const glm::vec3 color = i == kGridDivisions / 2 ? centre : line;
    pushVertex(positions, {at, y, -half});
    pushVertex(positions, {at, y, half});
    pushVertex(positions, {-half, y, at});
    pushVertex(positions, {half, y, at});
    for (int k = 0; k < 4; ++k) pushVertex(colors, color);
  }
  grid_ = std::make_unique<LineGeometry>(positions, colors);
}

void RenderStage::buildMode(bool on) {
  markChanged();
  gridVisible_ = on;
  // Leaving build mode also clears the ghost, so no placement preview outlives the grid.
  if (!on) preview(std::nullopt);
}

void RenderStage::buildGhost() {
  ghostSurface_ = {};
  // Visibility is set before the early return, so it follows the requested piece even when nothing
  // can be built.
  ghostVisible_ = ghostPiece_.has_value();
  if (!ghostPiece_ || lost_) return;
  SurfaceSpec spec;
  spec.unlit = true;
  spec.baseColor = linearHex(ghostBlocked_ ? kBlockedColor : kPreviewColor);
  ghostSurface_ = materials_->resolve(spec);
  ghostSurface_.opacity = kPreviewOpacity;
  ghostGeometry_ = shapeGeometry(ghostPiece_->shape, ghostPiece_->size);
}

void RenderStage::preview(const std::optional<Piece>& piece, bool blocked) {
  // The pointer hovering over one spot asks for the same candidate on every move.
  if (piece == ghostPiece_ && blocked == ghostBlocked_ && ghostVisible_ == piece.has_value()) return;
  markChanged();
  ghostPiece_ = piece;
  ghostBlocked_ = blocked;
  if (!piece) ghostGeometry_.reset();
  buildGhost();
}

void RenderStage::buildArrow() {
  arrowLines_.reset();
  arrowHead_.reset();
  if (lost_ || arrowLength_ <= 0) return;
  const glm::dvec3 dir = arrowDirection_;
  // Crossing with an axis nearly parallel to the direction would give a vector close to zero that
  // cannot be normalised. For (0, 1, 0) the x axis is used instead, giving side (0, 0, -1).
  const glm::dvec3 side = glm::normalize(std::abs(dir.y) < 0.9 ? glm::cross(dir, glm::dvec3(0, 1, 0))
                                                               : glm::cross(dir, glm::dvec3(1, 0, 0)));
  const glm::dvec3 other = glm::cross(dir, side);
  const glm::dvec3 tip = arrowOrigin_ + dir * arrowLength_;
  // The shaft ends where the head begins: the shortest arrow, 0.8 long, has a shaft of 0.56.
  const glm::dvec3 base = tip - dir * kArrowHeadLength;
  std::vector<float> shaft;
  pushVertex(shaft, glm::vec3(arrowOrigin_));
  pushVertex(shaft, glm::vec3(base));
  std::vector<float> head;
  const double radius = kArrowHeadWidth / 2;
  for (int i = 0; i < kArrowHeadSides; ++i) {
    const double a0 = 2 * std::numbers::pi * i / kArrowHeadSides;
    const double a1 = 2 * std::numbers::pi * (i + 1) / kArrowHeadSides;
    const glm::dvec3 p0 = base + radius * (std::cos(a0) * side + std::sin(a0) * other);
    const glm::dvec3 p1 = base + radius * (std::cos(a1) * side + std::sin(a1) * other);
    // Two triangles per side, one on the cone and one on its base disc. The base runs p1 before p0
    // so that it faces away from the tip; 12 sides give 72 vertices.
    for (const glm::dvec3& v : {tip, p0, p1, glm::dvec3(base), p1, p0}) pushVertex(head, glm::vec3(v));
  }
  arrowLines_ = std::make_unique<LineGeometry>(shaft, std::span<const float>{});
  arrowHead_ = std::make_unique<LineGeometry>(head, std::span<const float>{});
}

void RenderStage::showArrow(const Vec3& position, const Vec3& direction, double strength) {
  const double length = glm::length(direction);
  // Written as a negation so that a NaN length is rejected too. A rejected call leaves the arrow
  // already shown, and its timer, as they were.
  if (!(length > 0) || !std::isfinite(length)) return;
  arrowOrigin_ = position;
  arrowDirection_ = direction / length;
  // Lengths run from 0.8 to 2.8; a strength of 0.5 gives 1.8, and values outside 0 to 1 are
  // clamped.
  arrowLength_ = kArrowBaseLength + kArrowStrengthLength * std::clamp(strength, 0.0, 1.0);
  arrowVisible_ = true;
  arrowTime_ = kArrowSeconds;
  markChanged();
  buildArrow();
}

// Leaving out the vertices or passing no contacts hides that overlay but keeps its last data. New
// data is copied out of the caller's spans, so it outlasts the call and is kept even while no GL
// lines can be made.
void RenderStage::showDebug(std::optional<std::span<const float>> vertices,
                            std::optional<std::span<const float>> colors, std::span<const Vec3> contacts) {
  markChanged();
  debugVisible_ = vertices.has_value();
  contactVisible_ = !contacts.empty();
  if (vertices && colors) {
    // Whole segments only; the alpha of each colour is dropped.
    const std::size_t count = std::min(vertices->size() / 6 * 2, colors->size() / 4);
    // Each vertex takes 3 floats: 15 position floats with 16 colour floats give 4 vertices, and
    // the last 3 floats are ignored. The colours cap the count too, so the loop below does not
    // read past their end.
    debugVertices_.assign(vertices->begin(), vertices->begin() + static_cast<std::ptrdiff_t>(count * 3));
    debugColors_.clear();
    for (std::size_t i = 0; i < count; ++i) {
      debugColors_.insert(debugColors_.end(), colors->begin() + static_cast<std::ptrdiff_t>(4 * i),
                          colors->begin() + static_cast<std::ptrdiff_t>(4 * i + 3));
    }
    debug_ = lost_ ? nullptr : std::make_unique<LineGeometry>(debugVertices_, debugColors_);
  }
  if (!contacts.empty()) {
    contactPoints_.clear();
    for (const Vec3& point : contacts) pushVertex(contactPoints_, glm::vec3(point));
    contact_ = lost_ ? nullptr : std::make_unique<LineGeometry>(contactPoints_, std::span<const float>{});
  }
}

// --- Picking ------------------------------------------------------------------------------------------

Ray RenderStage::rayAt(double x, double y) {
  const auto ndc = pointerNdc(x, y, 0, 0, width_, height_);
  // If the pointer yields no position, the ray goes through the centre of the view.
  return molvar::rayAt(camera_.camera(), ndc.value_or(glm::dvec2(0, 0)));
}

std::optional<HitResult> RenderStage::pick(double x, double y) { return pick(rayAt(x, y)); }

// Tests the pose last given to place, which is the interpolated one on screen, and needs no GL
// context. The targets borrow geometry pointers from the meshes, so they must not outlive this
// call.
std::optional<HitResult> RenderStage::pick(const Ray& ray) const {
  std::vector<PickTarget> targets;
  targets.reserve(picks_.size());
  for (const StageMesh* mesh : picks_) {
    PickTarget target;
    target.mesh = mesh->geometry.get();
    target.position = mesh->position;
    target.rotation = unitRotation(mesh->rotation);
    target.scale = mesh->scale;
    target.id = mesh->piece.id;
    target.bounds = mesh->bounds;
    targets.push_back(std::move(target));
  }
  return molvar::pick(targets, ray);
}

}  // namespace molvar
