/*
 * Builds the GL-side objects for a scene, fills them from a document and draws frames by
 * flattening the stage's node and then the pieces' nodes into one item list for the renderer. A
 * build has to succeed before load, which uses the stage and the pieces it makes. The document,
 * camera rig and shadow level stay in members across releaseGpu, which lets restoreGpu bring the
 * same view back.
 */
#include "render/scene_renderer.h"

#include <QColorSpace>

#include "render/logic/rgbe_image.h"

namespace molvar {

SceneRenderer::SceneRenderer(const AssetSource& assets) : assets_(assets) {}

std::unique_ptr<SceneRenderer> SceneRenderer::create(const AssetSource& assets, std::string& error) {
  std::unique_ptr<SceneRenderer> made(new SceneRenderer(assets));
  // Set before build, which hands the level to the renderer.
  made->shadowLevel_ = shadowLevel(Quality::high, 1);
  error = made->build();
  if (!error.empty()) return nullptr;
  return made;
}

std::string SceneRenderer::build() {
  std::optional<HdrImage> map;
  if (const auto bytes = assets_.read(kEnvironmentMapPath)) map = readRgbe(*bytes).image;
  storedMap_ = map.has_value();
  if (std::string error = renderer_.initialise(map ? &*map : nullptr); !error.empty()) return error;
  renderer_.setShadowLevel(shadowLevel_);
  materials_ = std::make_unique<MaterialLibrary>(assets_, MaterialLibrary::kMaxAnisotropy);
  stage_ = std::make_unique<StageEnvironment>(*materials_);
  pieces_ = std::make_unique<PieceMeshes>(*materials_, objects_);
  return {};
}

void SceneRenderer::setQuality(Quality quality, double shadows) {
  shadowLevel_ = shadowLevel(quality, shadows);
  renderer_.setShadowLevel(shadowLevel_);
}

void SceneRenderer::load(const SceneDocument& document, std::optional<Environment> environment) {
  // Kept for restoreGpu, which passes document_ itself back in, so this may be a self-assignment.
  document_ = document;
  environment_ = environment;
  stage_->setEnvironment(environment.value_or(document.environment));
  stage_->tune(document.light);
  pieces_->clear();
  for (const Piece& piece : document.pieces) pieces_->add(piece);
  rig_.restore(document.camera);
}

void SceneRenderer::releaseGpu() {
  // The items hold raw mesh and surface pointers, so they go before the objects reset below.
  items_.clear();
  // Users of the library's textures go first, then the library, then the renderer's own objects.
  pieces_.reset();
  stage_.reset();
  materials_.reset();
  renderer_.releaseGpu();
}

std::string SceneRenderer::restoreGpu() {
  // load moves the rig to the document's camera, so the user's current view is read first and
  // restored afterwards.
  const SceneCamera view = rig_.read();
  if (std::string error = build(); !error.empty()) return error;
  if (document_) {
    load(*document_, environment_);
    rig_.restore(view);
  }
  return {};
}

FrameStats SceneRenderer::draw(GLuint framebuffer, TargetSize size, std::span<const FramePass> passes) {
  rig_.setViewport(size.width, size.height);
  items_.clear();
  // Between releaseGpu and a successful restoreGpu there is no stage: nothing is drawn and the
  // stats are zero.
  if (!stage_) return lastFrame_ = {};
  stage_->node().flatten(items_);
  objects_.flatten(items_);
  lastFrame_ = renderer_.render(items_, rig_.camera(), stage_->lighting(), framebuffer, size, size, passes);
  return lastFrame_;
}

QImage SceneRenderer::renderImage(TargetSize size, std::span<const FramePass> passes) {
  const gl::RenderbufferTarget offscreen = gl::makeRenderbufferTarget(size);
  draw(offscreen.framebuffer.get(), size, passes);
  return readFramebufferImage(offscreen.framebuffer.get(), size);
}

QImage readFramebufferImage(GLuint framebuffer, TargetSize size) {
  // Four bytes a pixel leave QImage's 32-bit aligned rows without padding, so the pixels fit as
  // one block.
  QImage image(size.width, size.height, QImage::Format_RGBA8888);
  gl::readRgba(framebuffer, size, image.bits());
  image = image.mirrored();  // GL rows run bottom-up
  image.setColorSpace(QColorSpace::SRgb);
  return image.convertToFormat(QImage::Format_RGB32);
}

}  // namespace molvar
