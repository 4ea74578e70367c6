// Index: ColorBuffer · drawFullscreen · ScaledAoPass (normals, occlusion, denoise, blend) · BokehPass ·
// GradePass · PostComposer.
#include "render/post_chain.h"

#include <algorithm>
#include <tuple>

#include <glm/gtc/matrix_transform.hpp>

#include "render/shaders.h"

namespace molvar {
namespace {

glm::mat4 toMat4(const glm::dmat4& m) { return glm::mat4(m); }

// Leaves `unit` active, so later texture calls act on that unit; `process` goes back to unit 0 at
// its end.
void bindTexture(int unit, GLuint texture) {
  glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
  glBindTexture(GL_TEXTURE_2D, texture);
}

bool sameSize(TargetSize a, TargetSize b) { return a.width == b.width && a.height == b.height; }

// Acts on the texture bound to the active unit. The minifying filter must be set, since GL's
// default expects mipmaps and these textures have a single level. Clamping keeps samples past the
// border from wrapping to the opposite side.
void setTextureFilter(GLenum filter) {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(filter));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(filter));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// No pixels are uploaded, yet GL still checks that the pixel format suits the internal one. A
// format not listed here is taken as four channels.
GLenum pixelFormatOf(GLenum format) {
  if (format == GL_R8 || format == GL_R16F) return GL_RED;
  return format == GL_RG16F ? GL_RG : GL_RGBA;
}

// Builds in list order and stops at the first failure, returning its message; an empty string
// means that all were built.
std::string buildAll(std::initializer_list<std::pair<ShaderProgram*, ShaderProgram::Sources>> programs) {
  for (const auto& [program, sources] : programs) {
    if (std::string error = program->build(sources); !error.empty()) return error;
  }
  return {};
}

void setFocalLengths(ShaderProgram& program, const PerspectiveCamera& camera) {
  // The two diagonal terms are the scales that projection applies to view-space x and y before the
  // divide by depth.
  const glm::dmat4 projection = camera.projectionMatrix();
  program.set("uFocalX", static_cast<float>(projection[0][0]));
  program.set("uFocalY", static_cast<float>(projection[1][1]));
}

void setDepthRange(ShaderProgram& program, const PerspectiveCamera& camera) {
  program.set("uNear", static_cast<float>(camera.near));
  program.set("uFar", static_cast<float>(camera.far));
}

}  // namespace

void ColorBuffer::ensure(TargetSize wanted, GLenum format, GLenum filter) {
  // Only the size is compared. A buffer must be asked for the same format and filter each time, as
  // a change of either alone would go unnoticed.
  if (texture && sameSize(size, wanted)) return;
  size = wanted;
  texture = gl::makeTexture();
  glBindTexture(GL_TEXTURE_2D, texture.get());
  // The component type follows the format: bytes for R8, full floats for RGBA32F, and half floats
  // for the remaining formats used here, RGBA16F and RG16F.
  const GLenum type = format == GL_R8 ? GL_UNSIGNED_BYTE : format == GL_RGBA32F ? GL_FLOAT : GL_HALF_FLOAT;
  glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), size.width, size.height, 0,
               pixelFormatOf(format), type, nullptr);
  setTextureFilter(filter);
  // Comes last, once the texture has storage to attach.
  framebuffer = gl::makeTextureTarget(texture.get());
}

void drawFullscreen(const PostFrame& frame, FrameStats& stats) {
  // The core profile refuses to draw with no vertex array bound, even when the shader reads no
  // attributes.
  glBindVertexArray(frame.fullscreenArray);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  ++stats.drawCalls;
}

// --- ScaledAoPass -------------------------------------------------------------------------------------

std::unique_ptr<ScaledAoPass> ScaledAoPass::create(std::string& error) {
  // Plain `new`, because `make_unique` cannot reach the private constructor.
  std::unique_ptr<ScaledAoPass> made(new ScaledAoPass);
  error = buildAll({
      {&made->normalProgram_,
       {"occlusion normals", shaders::kAoNormalVertex, shaders::kAoNormalFragment, {}}},
      {&made->occlusionProgram_, {"occlusion", shaders::kFullscreenVertex, shaders::kAoFragment, {}}},
      {&made->denoiseProgram_,
       {"occlusion denoise", shaders::kFullscreenVertex, shaders::kAoDenoiseFragment, {}}},
      {&made->blendProgram_, {"occlusion blend", shaders::kFullscreenVertex, shaders::kAoBlendFragment, {}}},
  });
  // One failed program discards the whole pass; `error` then holds that program's message.
  if (!error.empty()) return nullptr;
  return made;
}

void ScaledAoPass::setSize(TargetSize frame) {
  frameSize_ = frame;
  // `resolutionScale` is read only here, and `run` comes here only when the frame size changes. A
  // new scale therefore takes effect after an explicit `setSize`.
  const PixelSize scaled = scaledBuffer({frame.width, frame.height}, resolutionScale);
  const TargetSize wanted{scaled.width, scaled.height};
  // The frame size is already noted above, so a change that leaves the scaled size alone keeps the
  // buffers and does not bring `run` back here each frame.
  if (sameSize(bufferSize_, wanted)) return;
  bufferSize_ = wanted;
  // Buffers of the old size go at once rather than when the pass next runs.
  depth_.reset();
  geometry_ = {};
  occlusion_ = {};
  denoised_ = {};
}

void ScaledAoPass::makeBuffers() {
  // Normal and distance in one texel: each sample of the search and the denoise is one fetch. Half
  // floats would leave a centimetre of doubt at ten metres, enough to shade flat faces.
  geometry_.ensure(bufferSize_, GL_RGBA32F, GL_NEAREST);
  depth_.reset();
  // The depth buffer doubles as the sign that the buffers exist: `setSize` empties it and `run`
  // calls this method when it finds it empty.
  depth_ = gl::attachDepth(geometry_.framebuffer.get(), bufferSize_);
  occlusion_.ensure(bufferSize_, GL_R8, GL_NEAREST);
  denoised_.ensure(bufferSize_, GL_RG16F, GL_NEAREST);
}

// The sizes travel with the buffers, otherwise `run` would see a mismatch and throw away what was
// just swapped in. Swapping with an unused set leaves no depth buffer, so the next run allocates;
// a second swap brings the first set back untouched.
void ScaledAoPass::swapBuffers(ChainBuffers& other) {
  std::swap(frameSize_, other.aoFrame);
  std::swap(bufferSize_, other.aoSize);
  std::swap(geometry_, other.aoGeometry);
  std::swap(depth_, other.aoDepth);
  std::swap(occlusion_, other.aoOcclusion);
  std::swap(denoised_, other.aoDenoised);
}

void ScaledAoPass::drawNormals(const PostFrame& frame, FrameStats& stats) {
  glBindFramebuffer(GL_FRAMEBUFFER, geometry_.framebuffer.get());
  glViewport(0, 0, bufferSize_.width, bufferSize_.height);
  glClearColor(0, 0, 1, 0);  // distance 0: nothing there
  glClearDepth(1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  normalProgram_.use();
  normalProgram_.set("uView", toMat4(frame.camera->viewMatrix()));
  normalProgram_.set("uProjection", toMat4(frame.camera->projectionMatrix()));
  // Surfaces that write no depth (decals, floor paint, the placement preview) hide nothing.
  std::vector<const DrawItem*> solid;
  for (const DrawItem& item : frame.items) {
    if (item.mesh && item.surface && item.depthWrite) solid.push_back(&item);
  }
  // Brings equal mesh and group pairs together so that each needs one draw with many transforms.
  // Items A, B, A of the same group become A, A, B: two draws instead of three. Which mesh comes
  // first does not matter, as the depth test settles what is visible.
  std::stable_sort(solid.begin(), solid.end(), [](const DrawItem* a, const DrawItem* b) {
    return std::tie(a->mesh, a->group) < std::tie(b->mesh, b->group);
  });
  std::vector<glm::mat4> transforms;
  // `i` marks the start of a run of equal pairs and `j` moves to its end; the next round starts
  // there.
  for (std::size_t i = 0; i < solid.size();) {
    std::size_t j = i;
    transforms.clear();
    while (j < solid.size() && solid[j]->mesh == solid[i]->mesh && solid[j]->group == solid[i]->group) {
      transforms.push_back(solid[j++]->transform);
    }
    solid[i]->mesh->draw(solid[i]->group, transforms);
    ++stats.drawCalls;
    i = j;
  }
  // The full-screen draws that follow, in this pass and in later ones, rely on both being off;
  // `process` clears the depth test only once, before the first pass.
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
}

// Four steps, each reading what the one before wrote: normals and distance, raw occlusion,
// denoised occlusion, then the blend over `input`. The sizes and buffers are settled first, so the
// pass also works when no `setSize` came before.
void ScaledAoPass::run(const PostFrame& frame, GLuint input, GLuint output, FrameStats& stats) {
  if (!sameSize(frameSize_, frame.size)) setSize(frame.size);
  if (!depth_) makeBuffers();
  drawNormals(frame, stats);
  const glm::vec2 bufferSize(static_cast<float>(bufferSize_.width), static_cast<float>(bufferSize_.height));

  // No viewport call here or for the denoise: the one set in `drawNormals` still covers the scaled
  // buffers.
  glBindFramebuffer(GL_FRAMEBUFFER, occlusion_.framebuffer.get());
  occlusionProgram_.use();
  setFocalLengths(occlusionProgram_, *frame.camera);
  // Sampler uniforms take a texture unit's number, which must match the `bindTexture` calls below.
  occlusionProgram_.set("uGeometry", 0);
  occlusionProgram_.set("uRadius", static_cast<float>(radius));
  occlusionProgram_.set("uDistanceExponent", static_cast<float>(distanceExponent));
  occlusionProgram_.set("uDistanceFalloff", static_cast<float>(distanceFalloff));
  occlusionProgram_.set("uSize", bufferSize);
  bindTexture(0, geometry_.texture.get());
  drawFullscreen(frame, stats);

  glBindFramebuffer(GL_FRAMEBUFFER, denoised_.framebuffer.get());
  denoiseProgram_.use();
  setFocalLengths(denoiseProgram_, *frame.camera);
  denoiseProgram_.set("uOcclusion", 0);
  denoiseProgram_.set("uGeometry", 1);
  denoiseProgram_.set("uSize", bufferSize);
  denoiseProgram_.set("uLumaWeight", static_cast<float>(lumaWeight));
  denoiseProgram_.set("uDepthWeight", static_cast<float>(depthWeight));
  denoiseProgram_.set("uNormalWeight", static_cast<float>(normalWeight));
  denoiseProgram_.set("uDenoiseRadius", static_cast<float>(denoiseRadius));
  bindTexture(0, occlusion_.texture.get());
  // The geometry moves to unit 1 for this step, as unit 0 now carries the occlusion.
  bindTexture(1, geometry_.texture.get());
  drawFullscreen(frame, stats);

  glBindFramebuffer(GL_FRAMEBUFFER, output);
  // Back to the full frame: with the scaled viewport left in place, only a corner of `output`
  // would be drawn.
  glViewport(0, 0, frame.size.width, frame.size.height);
  blendProgram_.use();
  setDepthRange(blendProgram_, *frame.camera);
  blendProgram_.set("uColor", 0);
  blendProgram_.set("uOcclusion", 1);
  blendProgram_.set("uDepth", 2);
  blendProgram_.set("uAoSize", bufferSize);
  blendProgram_.set("uBlend", static_cast<float>(blend));
  bindTexture(0, input);
  bindTexture(1, denoised_.texture.get());
  bindTexture(2, frame.depth);
  drawFullscreen(frame, stats);
}

// --- BokehPass ----------------------------------------------------------------------------------------

std::unique_ptr<BokehPass> BokehPass::create(std::string& error) {
  std::unique_ptr<BokehPass> made(new BokehPass);
  error = made->program_.build({"depth of field", shaders::kFullscreenVertex, shaders::kBokehFragment, {}});
  if (!error.empty()) return nullptr;
  return made;
}

void BokehPass::setSize(TargetSize frame) {
  // A frame with no height gets a square aspect in place of a division by zero.
  aspect_ = frame.height > 0 ? static_cast<double>(frame.width) / frame.height : 1;
}

void BokehPass::run(const PostFrame& frame, GLuint input, GLuint output, FrameStats& stats) {
  // Taken from the frame on each run, so a capture of another shape gets its own aspect although
  // `swapBuffers` carries none.
  setSize(frame.size);
  glBindFramebuffer(GL_FRAMEBUFFER, output);
  glViewport(0, 0, frame.size.width, frame.size.height);
  program_.use();
  setDepthRange(program_, *frame.camera);
  program_.set("uColor", 0);
  program_.set("uDepth", 1);
  program_.set("uFocus", static_cast<float>(focus));
  program_.set("uAperture", static_cast<float>(aperture));
  program_.set("uMaxBlur", static_cast<float>(maxBlur));
  program_.set("uAspect", static_cast<float>(aspect_));
  program_.set("uWidth", static_cast<float>(frame.size.width));
  bindTexture(0, input);
  bindTexture(1, frame.depth);
  drawFullscreen(frame, stats);
}

// --- GradePass ----------------------------------------------------------------------------------------

std::unique_ptr<GradePass> GradePass::create(std::string& error) {
  std::unique_ptr<GradePass> made(new GradePass);
  error = made->program_.build({"colour grade", shaders::kFullscreenVertex, shaders::kGradeFragment, {}});
  if (!error.empty()) return nullptr;
  return made;
}

void GradePass::run(const PostFrame& frame, GLuint input, GLuint output, FrameStats& stats) {
  glBindFramebuffer(GL_FRAMEBUFFER, output);
  glViewport(0, 0, frame.size.width, frame.size.height);
  program_.use();
  program_.set("tDiffuse", 0);
  bindTexture(0, input);
  drawFullscreen(frame, stats);
}

// --- PostComposer -------------------------------------------------------------------------------------

PostComposer::PostComposer() = default;

void PostComposer::insert(PostPass& pass, const PostPass* after) {
  // An `after` that is null or not in the list puts the pass first. With occlusion and grade in
  // the list, inserting after occlusion gives occlusion, new pass, grade.
  const auto at = std::find(passes_.begin(), passes_.end(), after);
  passes_.insert(after && at != passes_.end() ? at + 1 : passes_.begin(), &pass);
  pass.setSize(size_);
}

void PostComposer::append(PostPass& pass) {
  passes_.push_back(&pass);
  pass.setSize(size_);
}

void PostComposer::setSize(TargetSize frame) {
  // At least one pixel each way, since a framebuffer with an empty attachment is incomplete: 0 ×
  // 600 becomes 1 × 600.
  size_ = {std::max(1, frame.width), std::max(1, frame.height)};
  for (ColorBuffer& buffer : pair_) {
    // Only buffers of another size are dropped; `process` makes them again when a pass needs them.
    if (!sameSize(buffer.size, size_)) buffer = {};
  }
  for (PostPass* pass : passes_) pass->setSize(size_);
}

void PostComposer::swapBuffers(ChainBuffers& other, ScaledAoPass* ao) {
  std::swap(pair_, other.pair);
  std::swap(size_, other.size);
  if (ao) ao->swapBuffers(other);
}

// The passes alternate between two buffers because reading a texture while drawing into it is
// undefined. With three enabled, the scene goes to buffer 0, that to buffer 1, and that to buffer
// 0, whose texture is returned. With none enabled the scene's own texture comes back. The result
// belongs to the chain or the frame and is overwritten by later frames.
GLuint PostComposer::process(const PostFrame& frame, FrameStats& stats) {
  // The renderer may hold the frame below the asked size (its pixel budget); the chain follows it.
  if (!sameSize(size_, frame.size)) setSize(frame.size);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  GLuint input = frame.color;
  std::size_t next = 0;
  for (PostPass* pass : passes_) {
    // A disabled pass does not flip the buffers, so the next one still reads the latest result.
    if (!pass->enabled) continue;
    pair_[next].ensure(size_, GL_RGBA16F, GL_LINEAR);
    pass->run(frame, input, pair_[next].framebuffer.get(), stats);
    input = pair_[next].texture.get();
    next ^= 1;
  }
  glActiveTexture(GL_TEXTURE0);
  return input;
}

bool PostComposer::gradesBackground() const {
  return std::any_of(passes_.begin(), passes_.end(),
                     [](const PostPass* pass) { return pass->enabled && pass->grades(); });
}

}  // namespace molvar
