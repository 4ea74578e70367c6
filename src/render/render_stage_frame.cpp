// The RenderStage's frames, settings, size and the life of its GL objects.
#include <glm/gtc/matrix_transform.hpp>

#include <limits>

#include <QImage>

#include "fracture/shape_geometry.h"
#include "render/logic/color.h"
#include "render/logic/lighting.h"
#include "render/logic/rgbe_image.h"
#include "render/logic/stage_layout.h"
#include "render/piece_meshes.h"
#include "render/render_stage.h"
#include "render/scene_renderer.h"

namespace molvar {
namespace {

constexpr std::string_view kLightEdgeColor = "#f69a58";
constexpr float kLightEdgeOpacity = 0.85f;
constexpr float kOutlineScale = 1.003f;
constexpr int kOutlineRenderOrder = 3;
constexpr int kDustRenderOrder = 4;
constexpr int kDebugRenderOrder = 9;
constexpr float kDebugOpacity = 0.65f;
constexpr std::string_view kContactColor = "#ffd29a";
constexpr double kContactPixels = 5;
constexpr float kGridOpacity = 0.39f;
// Surface programs a frame builds while the scene comes in: on a software driver each is a compile of a
// few hundred milliseconds.
constexpr int kProgramsPerFrame = 1;
constexpr std::string_view kArrowColor = "#f29557";

glm::vec3 toVec3(const LinearColor& c) { return {c.r, c.g, c.b}; }

}  // namespace

RenderStage::RenderStage(const AssetSource& assets, std::function<HostSize()> host)
    : assets_(assets), host_(std::move(host)) {}

std::unique_ptr<RenderStage> RenderStage::create(const AssetSource& assets, std::function<HostSize()> host,
                                                 std::string& error, Start start) {
  std::unique_ptr<RenderStage> made(new RenderStage(assets, std::move(host)));
  made->loading_ = start == Start::firstFrameFirst;
  error = made->build();
  if (!error.empty()) {
    made->releaseGpu();
    made->disposed_ = true;
    return nullptr;
  }
  made->resize();
  return made;
}

RenderStage::~RenderStage() { dispose(); }

std::string RenderStage::build() {
  std::optional<HdrImage> map;
  if (const auto bytes = assets_.read(kEnvironmentMapPath)) map = readRgbe(*bytes).image;
  if (std::string error = loading_ ? renderer_.initialiseWithoutLighting(map ? &*map : nullptr)
                                   : renderer_.initialise(map ? &*map : nullptr);
      !error.empty()) {
    return error;
  }
  const Preferences prefs = prefs_.value_or(defaultPreferences());
  renderer_.setShadowLevel(prefs_ ? shadowLevel(prefs.quality, prefs.shadows)
                                  : shadowLevel(Quality::high, 1));
  materials_ = std::make_unique<MaterialLibrary>(
      assets_, std::min(MaterialLibrary::kMaxAnisotropy, maxTextureAnisotropy()));
  materials_->setDeferred(loading_);
  lighting_ = std::make_unique<StageEnvironment>(*materials_);
  if (std::string error = lines_.build(); !error.empty()) return error;
  if (std::string error = dust_.build(); !error.empty()) return error;
  buildGrid();
  return {};
}

// Users of the library's textures go first, then the library, then the renderer's own objects.
void RenderStage::releaseGpu() {
  items_.clear();
  for (auto& [id, mesh] : meshes_) {
    if (mesh->node) objects_.removeChild(mesh->node);
    mesh->node = nullptr;
    mesh->batches = {};
    mesh->pair.reset();
    mesh->decalMesh.reset();
    mesh->decalSurface.reset();
  }
  for (auto& [id, outline] : selections_) outline = nullptr;
  shardBatches_.clear();
  outlines_.clear();
  gpuMeshes_.clear();
  decals_.clear();
  grid_.reset();
  ghostSurface_ = {};
  arrowLines_.reset();
  arrowHead_.reset();
  debug_.reset();
  contact_.reset();
  offscreen_.reset();
  // The passes, then the composer that orders them (it never reaches into them as it goes).
  ao_.reset();
  bokeh_.reset();
  grade_.reset();
  composer_.reset();
  dust_.release();
  transform_.releaseGpu();
  lines_.release();
  lighting_.reset();
  materials_.reset();
  renderer_.releaseGpu();
}

void RenderStage::settings(const Preferences& prefs) {
  markChanged();
  prefs_ = prefs;
  camera_.sensitivity = prefs.sensitivity;
  camera_.shakeEnabled = prefs.shake;
  camera_.reduced = prefs.reduced;
  if (!lost_) renderer_.setShadowLevel(shadowLevel(prefs.quality, prefs.shadows));
  resize();
}

void RenderStage::resize() {
  if (!host_) return;
  const HostSize size = host_();
  if (!(size.width >= 1) || !(size.height >= 1)) return;
  markChanged();
  width_ = static_cast<int>(std::floor(size.width));
  height_ = static_cast<int>(std::floor(size.height));
  const double device = size.devicePixelRatio > 0 ? size.devicePixelRatio : 1;
  deviceRatio_ = device;
  pixelRatio_ = drawingPixelRatio(device, prefs_ ? prefs_->quality : Quality::high);
  sizeBuffer();
  // As the host's toolkit sizes its framebuffer: the interface size times the device ratio, rounded.
  output_ = {std::max(1, static_cast<int>(std::lround(size.width * device))),
             std::max(1, static_cast<int>(std::lround(size.height * device)))};
  camera_.setViewport(width_, height_);
  sizeComposer();
}

void RenderStage::sizeBuffer() {
  const double ratio = pixelRatio_ * governor_.scale();
  buffer_ = {std::max(1, static_cast<int>(std::floor(width_ * ratio))),
             std::max(1, static_cast<int>(std::floor(height_ * ratio)))};
}

void RenderStage::setEnvironment(Environment environment) {
  environment_ = environment;
  camera_.setRoom(cameraRoom(environment));
  markChanged();
  if (!lost_) lighting_->setEnvironment(environment);
}

void RenderStage::tune(const SceneLight& light) {
  light_ = light;
  markChanged();
  if (!lost_) lighting_->tune(light);
}

void RenderStage::emitDust(const ImpactEvent& event) {
  markChanged();
#pragma push_macro("emit")
#undef emit
  particles_.emit(event, prefs_.value_or(defaultPreferences()));
#pragma pop_macro("emit")
}

void RenderStage::advance(double frameDt, double simDt, double gravity, const Vec3& wind,
                          const std::optional<Vec3>& follow) {
  if (lost_) return;
  arrowTime_ -= frameDt;
  if (arrowTime_ <= 0 && arrowVisible_) {
    arrowVisible_ = false;
    markChanged();
  }
  camera_.frame(frameDt, follow);
  particles_.update(simDt, gravity, wind, buffer_.height);
  dust_.upload(particles_);
}

void RenderStage::draw(double frameDt, double simDt, double gravity, const Vec3& wind,
                       const std::optional<Vec3>& follow) {
  if (lost_) return;
  if (loading_ && drawnOnce_) {
    bringIn();
    markChanged();  // the lighting or a few maps came in
  }
  advance(frameDt, simDt, gravity, wind, follow);
  const ShakeScope shake(camera_);
  const bool dustFlies = simDt > 0 && (particles_.pointCount() > 0 || particles_.instanceCount() > 0);
  const bool changed =
      dustFlies || drawnChanges_ != changes_ || !drawnKey_ || !sameFrame(*drawnKey_, frameKey());
  if (changed && lastDrawRendered_ && renderer_.software() && governor_.drawn(frameDt)) {
    sizeBuffer();
    sizeComposer();
  }
  // At rest, a picture drawn at a lowered resolution is drawn once more at full resolution.
  if (!changed && governor_.rest()) {
    sizeBuffer();
    sizeComposer();
  } else if (!changed) {
    // The first frame after the loop restarts (the window shown again, the context back) counts no
    // time at all: it says nothing about whether the simulation runs, so the frames keep coming.
    lastDrawLive_ = simDt > 0 || !(frameDt > 0);
    lastDrawRendered_ = false;
    ++stillFrames_;
    return;
  }
  drawnKey_ = frameKey();
  drawnChanges_ = changes_;
  render();
  drawnOnce_ = true;
  lastDrawLive_ = true;
  lastDrawRendered_ = true;
  ++renderedFrames_;
}

RenderStage::FrameKey RenderStage::frameKey() const {
  const PerspectiveCamera& camera = camera_.camera();
  return {camera.viewMatrix(), camera.projectionMatrix(), target, buffer_, output_};
}

// The camera's glide and shake decay exponentially and never quite stop; a move below these bounds
// (a hundredth of a millimetre at the stage, a millionth of the projection's scale) shows no pixel.
bool RenderStage::sameFrame(const FrameKey& a, const FrameKey& b) {
  constexpr double kViewTolerance = 1e-5;
  constexpr double kProjectionTolerance = 1e-6;
  for (int column = 0; column < 4; ++column) {
    for (int row = 0; row < 4; ++row) {
      if (std::abs(a.view[column][row] - b.view[column][row]) > kViewTolerance) return false;
      if (std::abs(a.projection[column][row] - b.projection[column][row]) > kProjectionTolerance)
        return false;
    }
  }
  return a.target == b.target && a.buffer.width == b.buffer.width && a.buffer.height == b.buffer.height &&
         a.output.width == b.output.width && a.output.height == b.output.height;
}

// One piece a frame, so that no frame waits long: the lighting first (it changes the whole picture),
// then a few decoded maps at a time, while the frames build the surfaces' own programs one at a time.
void RenderStage::bringIn() {
  constexpr std::size_t kMapsPerFrame = 4;
  if (renderer_.lightingPending()) {
    // Lighting that cannot be built (its shaders refused) leaves the surfaces lit by the lamps alone.
    lightingError_ = renderer_.buildLighting();
    lightingFrame_ = true;
  } else if (!materials_->uploadDeferred(kMapsPerFrame, false) && !renderer_.programsPending()) {
    materials_->setDeferred(false);
    loading_ = false;
  }
}

void RenderStage::finishLoading() {
  if (!loading_ || lost_) return;
  if (renderer_.lightingPending()) lightingError_ = renderer_.buildLighting();
  while (materials_->uploadDeferred(std::numeric_limits<std::size_t>::max(), true)) {
  }
  materials_->setDeferred(false);
  loading_ = false;
  markChanged();
}

std::vector<FramePass> RenderStage::passes() {
  std::vector<FramePass> out;
  if (outlinesVisible_ && !selections_.empty()) {
    out.push_back({kOutlineRenderOrder, [this](const PassContext& c) { drawOverlayLines(c); }, true});
  }
  if (particles_.pointCount() > 0 || particles_.instanceCount() > 0) {
    out.push_back(
        {kDustRenderOrder, [this](const PassContext& c) { dust_.draw(c, lighting_->lighting()); }, true});
  }
  if ((debugVisible_ && debug_) || (contactVisible_ && contact_)) {
    out.push_back({kDebugRenderOrder,
                   [this](const PassContext& c) {
                     const glm::mat4 viewProjection = c.projection * c.view;
                     LineStyle style;
                     style.depthTest = false;
                     if (debugVisible_ && debug_) {
                       style.opacity = kDebugOpacity;
                       lines_.draw(*debug_, GL_LINES, style, viewProjection);
                     }
                     if (contactVisible_ && contact_) {
                       style.opacity = 1;
                       style.tint = toVec3(linearHex(kContactColor));
                       style.pointSize = static_cast<float>(kContactPixels * pixelRatio_);
                       lines_.draw(*contact_, GL_POINTS, style, viewProjection);
                     }
                   },
                   true});
  }
  if (gridVisible_ || (arrowVisible_ && arrowLines_) || (gizmoVisible_ && transform_.attached())) {
    out.push_back({0, [this](const PassContext& c) { drawExactLines(c); }, false});
  }
  return out;
}

void RenderStage::drawOverlayLines(const PassContext& context) {
  const glm::mat4 viewProjection = context.projection * context.view;
  LineStyle style;
  style.tint = toVec3(linearHex(kLightEdgeColor));
  style.opacity = kLightEdgeOpacity;
  for (const auto& [id, geometry] : selections_) {
    const StageMesh* mesh = getMesh(id);
    if (!mesh || !mesh->node || !geometry) continue;
    // Pieces are centred on their origin, so scaling the local frame scales about the piece centre.
    style.model = glm::scale(mesh->node->local, glm::vec3(kOutlineScale));
    lines_.draw(*geometry, GL_LINES, style, viewProjection);
  }
}

void RenderStage::drawExactLines(const PassContext& context) {
  const glm::mat4 viewProjection = context.projection * context.view;
  LineStyle style;
  if (gridVisible_ && grid_) {
    style.opacity = kGridOpacity;
    lines_.draw(*grid_, GL_LINES, style, viewProjection);
  }
  if (arrowVisible_ && arrowLines_) {
    style.opacity = 1;
    style.tint = srgbComponents(kArrowColor);
    lines_.draw(*arrowLines_, GL_LINES, style, viewProjection);
    lines_.draw(*arrowHead_, GL_TRIANGLES, style, viewProjection);
  }
  if (gizmoVisible_) transform_.draw(lines_, viewProjection, camera_.camera());
}

void RenderStage::collectItems() {
  items_.clear();
  lighting_->node().flatten(items_);
  objects_.flatten(items_);
  appendShardBatches();
  if (ghostVisible_ && ghostGeometry_ && ghostPiece_) {
    DrawItem ghost;
    ghost.mesh = gpuMesh(ghostGeometry_);
    ghost.surface = &ghostSurface_;
    ghost.transform = pieceTransform(ghostPiece_->position, ghostPiece_->rotation);
    ghost.renderOrder = 2;
    ghost.castShadow = false;
    ghost.receiveShadow = false;
    ghost.depthWrite = false;
    items_.push_back(ghost);
  }
}

FrameStats RenderStage::render() {
  if (lost_ || !lighting_) return lastFrame_ = {};
  collectItems();
  const std::vector<FramePass> frame = passes();
  // A first frame that does not wait for it is drawn without the post chain and the blended surfaces,
  // whose programs a software driver would compile first; the frames after it have them.
  const bool direct = loading_ && !drawnOnce_;
  PostProcess* post = !direct && configurePost() ? composer_.get() : nullptr;
  renderer_.setFirstFrame(direct);
  // The frame that built the environment lighting has waited enough: its surfaces' programs come later.
  renderer_.setProgramBudget(!loading_ ? -1 : lightingFrame_ ? 0 : kProgramsPerFrame);
  lightingFrame_ = false;
  lastFrame_ = renderer_.render(items_, camera_.camera(), lighting_->lighting(), target, buffer_, output_,
                                frame, post);
  renderer_.setFirstFrame(false);
  return lastFrame_;
}

QImage RenderStage::image() {
  if (lost_ || buffer_.width <= 0) return {};
  const gl::RenderbufferTarget offscreen = gl::makeRenderbufferTarget(buffer_);
  const GLuint previous = std::exchange(target, offscreen.framebuffer.get());
  const TargetSize screen = std::exchange(output_, buffer_);
  {
    const ShakeScope shake(camera_);
    render();
  }
  output_ = screen;
  target = previous;
  return readFramebufferImage(offscreen.framebuffer.get(), buffer_);
}

void RenderStage::contextLost() {
  if (lost_ || disposed_) return;
  releaseGpu();
  lost_ = true;
  status(true);
}

std::string RenderStage::contextRestored() {
  if (!lost_ || disposed_) return {};
  postError_.clear();  // the new context may build what the old one refused
  if (std::string error = build(); !error.empty()) {
    releaseGpu();
    return error;
  }
  lost_ = false;
  markChanged();
  lighting_->setEnvironment(environment_);
  if (light_) lighting_->tune(*light_);
  for (const StageMesh* mesh : picks_) attach(*getMesh(mesh->piece.id));
  for (auto& [id, outline] : selections_) outline = this->outline(getMesh(id)->geometry);
  buildGhost();
  buildArrow();
  if (!debugVertices_.empty()) debug_ = std::make_unique<LineGeometry>(debugVertices_, debugColors_);
  if (!contactPoints_.empty())
    contact_ = std::make_unique<LineGeometry>(contactPoints_, std::span<const float>{});
  resize();
  status(false);
  return {};
}

void RenderStage::dispose() {
  if (disposed_) return;
  disposed_ = true;
  host_ = nullptr;
  std::vector<std::string> ids;
  for (const StageMesh* mesh : picks_) ids.push_back(mesh->piece.id);
  for (const std::string& id : ids) remove(id);
  transform_.detach();
  particles_.clear();
  if (!lost_) releaseGpu();
  clearShapeGeometry();
}

}  // namespace molvar
