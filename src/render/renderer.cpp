// Index: clampDrawingBuffer · initialise/release · targets and shadow map · batching · passes (shadow,
// sky, surfaces, transmission copy) · custom passes · render · post-processing hand-off · display target
// and the output pass (tone mapping).
#include "render/renderer.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <tuple>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "render/logic/color.h"
#include "render/logic/render_budget.h"
#include "render/logic/surface_variant.h"
#include "render/shaders.h"

namespace molvar {
namespace {

// Units 0 to 4 follow the order of a surface's texture array, because bindSurface puts textures[i]
// on kColorUnit + i. The units after them hold what setFrameUniforms binds once for the whole
// frame. surfaceProgram ties the samplers to these numbers, so a new unit has to be added there
// too.
enum TextureUnit : GLint {
  kColorUnit = 0,
  kNormalUnit,
  kRoughUnit,
  kMetalUnit,
  kAoUnit,
  kShadowUnit,
  kIrradianceUnit,
  kPrefilteredUnit,
  kBrdfUnit,
  kSceneUnit,
};

// Lamps beyond this number are dropped by setFrameUniforms. The lamp arrays in the frame uniforms
// need room for this many entries.
constexpr int kMaxLamps = 4;
constexpr int kProceduralWidth = 256;
constexpr int kProceduralHeight = 128;

glm::vec3 toVec3(const LinearColor& c) { return {c.r, c.g, c.b}; }
glm::vec3 toVec3(const Vec3& v) { return glm::vec3(v); }

// Total scattering coefficients of clear air (per metre, at 680, 550 and 450 nm) and of aerosols at
// turbidity 1; the sky scales them by its Rayleigh coefficient and turbidity.
constexpr glm::vec3 kRayleighAir{5.8e-6f, 13.5e-6f, 33.1e-6f};
constexpr glm::vec3 kMiePerTurbidity{4.2e-6f, 4.3e-6f, 4.4e-6f};
// The sky's radiance in the units of the stage's lights.
constexpr float kSkyScale = 0.9f;

bool isTransmissive(const DrawItem& item) { return item.surface->spec.transmission > 0; }
bool isSeeThrough(const DrawItem& item) { return item.surface->opacity < 1; }

// Everything that has to be equal for items to share one instanced draw. drawBatches reads the
// program and state from the first item of a batch only, so a new per-item property that affects
// drawing must join this key. The render order comes first so that sorting by the key never moves
// an item across render orders.
auto stateKey(const DrawItem& item) {
  return std::make_tuple(item.renderOrder, item.surface, item.mesh, item.group, item.receiveShadow,
                         item.depthWrite, item.polygonOffset);
}

}  // namespace

// Shrinks a requested size to the driver's largest side and then to a pixel budget, keeping the
// proportions. With maxSide 4096 and a budget of 2097152 pixels, 8192x4096 is halved to 4096x2048
// by the side limit, then halved again by sqrt(2097152 / 8388608) = 0.5 to 2048x1024. Fractions
// are cut off, so the result stays within both limits, and a zero or negative request counts as 1.
TargetSize clampDrawingBuffer(TargetSize requested, int maxSide, long long pixelBudget) {
  double width = std::max(1, requested.width);
  double height = std::max(1, requested.height);
  const double sideScale = std::min({1.0, maxSide / width, maxSide / height});
  width *= sideScale;
  height *= sideScale;
  if (width * height > static_cast<double>(pixelBudget)) {
    const double budgetScale = std::sqrt(static_cast<double>(pixelBudget) / (width * height));
    width *= budgetScale;
    height *= budgetScale;
  }
  return {std::max(1, static_cast<int>(width)), std::max(1, static_cast<int>(height))};
}

// Runs both start-up steps at once. A caller may run them apart instead and render in between:
// setFrameUniforms then finds the lighting not ready and picks surface variants without the
// environment. An empty string means success, here and in the two steps.
std::string Renderer::initialise(const HdrImage* environment) {
  if (std::string error = initialiseWithoutLighting(environment); !error.empty()) return error;
  return buildLighting();
}

// The pending image is moved out before the build, so a second call does nothing, even when the
// first one failed. The time spent is added to what initialiseWithoutLighting measured.
std::string Renderer::buildLighting() {
  if (!pendingEnvironment_) return {};
  const auto start = std::chrono::steady_clock::now();
  const HdrImage image = std::move(*pendingEnvironment_);
  pendingEnvironment_.reset();
  if (std::string error = ibl_.build(image); !error.empty()) return error;
  startupMs_ += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  return {};
}

// Starts by releasing everything, so it can be called again on a renderer that is already set up.
// initialised_ becomes true only near the end: after a failed program build it stays false and
// render returns at once. A GL context must be current.
std::string Renderer::initialiseWithoutLighting(const HdrImage* environment) {
  const auto start = std::chrono::steady_clock::now();
  releaseGpu();
  // glGetString may return null, which std::string must not be given.
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  rendererName_ = name ? name : "";
  software_ = isSoftwareRenderer(rendererName_);
  // The surface programs are built when a draw first needs one (see surfaceProgram).
  const std::pair<ShaderProgram*, ShaderProgram::Sources> programs[] = {
      {&depth_, {"shadow depth", shaders::kDepthVertex, shaders::kDepthFragment, {}}},
      {&toneMap_, {"tone mapping", shaders::kFullscreenVertex, shaders::kToneMapFragment, {}}},
      {&sky_, {"sky", shaders::kSkyVertex, shaders::kSkyFragment, {}}},
  };
  for (const auto& [program, sources] : programs) {
    if (std::string error = program->build(sources); !error.empty()) return error;
  }
  emptyVertexArray_ = gl::makeVertexArray();
  // The image is copied, so the caller may free its own before buildLighting runs. Without one, a
  // procedural studio takes its place.
  pendingEnvironment_ = environment ? *environment : proceduralStudio(kProceduralWidth, kProceduralHeight);
  ibl_.reserve();
  initialised_ = true;
  startupMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  return {};
}

// Besides dropping the GL objects, this zeroes size_ and builtShadowSize_ and clears the graded
// program's built flag, since those values decide whether the ensure functions and gradedToneMap
// make their objects again. It needs the context that owns the objects to be current.
void Renderer::releaseGpu() {
  initialised_ = false;
  surfaces_.clear();
  programError_.clear();
  depth_ = {};
  toneMap_ = {};
  gradedToneMap_ = {};
  gradedToneMapBuilt_ = false;
  sky_ = {};
  ibl_ = {};
  pendingEnvironment_.reset();
  emptyVertexArray_.reset();
  msaa_ = {};
  resolveFramebuffer_.reset();
  resolveColor_.reset();
  depthFramebuffer_.reset();
  resolveDepth_.reset();
  sceneFramebuffer_.reset();
  sceneColor_.reset();
  display_ = {};
  shadowFramebuffer_.reset();
  shadowMap_.reset();
  size_ = {};
  builtShadowSize_ = 0;
}

// Only records the wish. The next shadowPass reallocates the map if its size differs, and at level
// 0 the pass is skipped while an existing map stays allocated.
void Renderer::setShadowLevel(int level) {
  shadowsOn_ = level > 0;
  shadowMapSize_ = molvar::shadowMapSize(level);
}

namespace {

// Makes a half-float texture with storage for the given number of mip levels, and a framebuffer
// that draws into it. Half floats keep values above 1 for the tone mapping to compress.
void makeColorTarget(TargetSize size, gl::Texture& texture, gl::Framebuffer& framebuffer, int mips) {
  texture = gl::makeTexture();
  glBindTexture(GL_TEXTURE_2D, texture.get());
  // Each side halves per level but never falls below 1: a 1024x256 target with 11 levels has 1x1
  // as its last, where 256 >> 10 alone would give 0.
  for (int level = 0; level < mips; ++level) {
    glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA16F, std::max(1, size.width >> level),
                 std::max(1, size.height >> level), 0, GL_RGBA, GL_HALF_FLOAT, nullptr);
  }
  // Limits sampling and glGenerateMipmap to the levels allocated above.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, mips - 1);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mips > 1 ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  framebuffer = gl::makeTextureTarget(texture.get());
}

}  // namespace

// Makes the scene's buffers fit a size and sample count, and does nothing when they already do.
// Every buffer that depends on the size is dropped here; the display target, the resolved depth
// and the scene copy come back lazily through their own functions, which test only whether the
// object exists.
void Renderer::ensureTargets(TargetSize size, int samples) {
  GLint maxSamples = 1;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  // The driver's limit applies first, then our own; a request of 0 becomes 1. The clamped count is
  // what samples_ stores and what the test below compares, so a driver that offers fewer samples
  // than asked does not cause a reallocation every frame.
  const int wanted = std::clamp(std::min<int>(maxSamples, samples), 1, kMaxSamples);
  // A supersampled frame at one sample has nothing to resolve: the scene is drawn straight into the
  // textures that the chain and the output pass read, which saves two copies and two buffers of its
  // size. Frames at the screen's resolution keep the one-sample buffer they have always been drawn in,
  // whose rasterisation a software driver does not promise to match.
  const bool direct = wanted == 1 && supersampled;
  // The last condition compares layouts: a direct frame has no separate scene buffer. Switching
  // supersampling on or off therefore rebuilds the targets even at an unchanged size and sample
  // count.
  if (size.width == size_.width && size.height == size_.height && wanted == samples_ && resolveFramebuffer_ &&
      direct == !msaa_.framebuffer) {
    return;
  }
  size_ = size;
  samples_ = wanted;
  // The old buffers go before the new ones take their room.
  display_ = {};
  depthFramebuffer_.reset();
  resolveDepth_.reset();
  msaa_ = {};
  resolveFramebuffer_.reset();
  resolveColor_.reset();

  makeColorTarget(size, resolveColor_, resolveFramebuffer_, 1);
  if (!direct) {
    msaa_ = gl::makeRenderbufferTarget(size, GL_RGBA16F, GL_DEPTH_COMPONENT24, samples_);
  } else {
    // size_ is already the new size here, which ensureResolvedDepth relies on. Attaching its
    // texture gives the colour target a depth buffer to test against, and postProcess can later
    // read that same texture without a copy.
    ensureResolvedDepth();
    glBindFramebuffer(GL_FRAMEBUFFER, resolveFramebuffer_.get());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, resolveDepth_.get(), 0);
  }
  // The length of a full mip chain down to 1x1: for 1920x1080, floor(log2(1920)) + 1 = 11 levels.
  sceneMips_ = static_cast<int>(std::floor(std::log2(std::max(size.width, size.height)))) + 1;
  // The copy that transmissive surfaces look through is made when a frame first has one: a frame
  // without glass (a large capture of a stone stage) never holds its mip chain.
  sceneColor_.reset();
  sceneFramebuffer_.reset();
}

// Exchanges the whole set of targets with one kept by the caller, so two views of different sizes
// can each keep their buffers instead of reallocating at every change. The sizes and counts must
// travel with the buffers they describe: ensureTargets and ensureShadowMap compare them to decide
// whether a buffer still fits. A new target member has to be swapped here as well.
void Renderer::swapTargets(FrameTargets& other) {
  std::swap(size_, other.size);
  std::swap(samples_, other.samples);
  std::swap(msaa_, other.msaa);
  std::swap(resolveFramebuffer_, other.resolveFramebuffer);
  std::swap(resolveColor_, other.resolveColor);
  std::swap(depthFramebuffer_, other.depthFramebuffer);
  std::swap(resolveDepth_, other.resolveDepth);
  std::swap(display_, other.display);
  std::swap(sceneFramebuffer_, other.sceneFramebuffer);
  std::swap(sceneColor_, other.sceneColor);
  std::swap(sceneMips_, other.sceneMips);
  std::swap(shadowFramebuffer_, other.shadowFramebuffer);
  std::swap(shadowMap_, other.shadowMap);
  std::swap(builtShadowSize_, other.builtShadowSize);
}

// Rebuilds the map only when the wanted size has changed since it was made or when there is none
// yet.
void Renderer::ensureShadowMap() {
  if (builtShadowSize_ == shadowMapSize_ && shadowMap_) return;
  shadowFramebuffer_.reset();  // the old map goes before the new one takes its room
  shadowMap_.reset();
  shadowMap_ = gl::makeTexture();
  glBindTexture(GL_TEXTURE_2D, shadowMap_.get());
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowMapSize_, shadowMapSize_, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Makes the texture answer a depth comparison instead of returning the depth: a lookup gives 1
  // where the reference is at or in front of the stored depth, so the point is lit. With linear
  // filtering the driver may blend neighbouring results.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  shadowFramebuffer_ = gl::makeTextureTarget(shadowMap_.get(), GL_DEPTH_ATTACHMENT);
  builtShadowSize_ = shadowMapSize_;
}

// Sorts the items and joins neighbours with an equal stateKey into instanced draws. Opaque items
// are sorted by state: A, B, A becomes A, A, B and takes two draws. Sorted by distance, the same
// three may stay apart and take three, since the order matters more there than the number of
// draws. The batches point at the caller's items, which must outlive them.
std::vector<Renderer::Batch> Renderer::batches(std::vector<const DrawItem*> items, bool sortByDistance,
                                               const Vec3& eye) const {
  if (sortByDistance) {
    // See-through items: by render order, then back to front.
    auto distance = [&](const DrawItem* item) {
      // The fourth column of the transform is its translation, so the distance is measured to the
      // item's origin and not to its nearest point.
      const glm::vec3 centre(item->transform[3]);
      return glm::length(centre - glm::vec3(eye));
    };
    std::stable_sort(items.begin(), items.end(), [&](const DrawItem* a, const DrawItem* b) {
      if (a->renderOrder != b->renderOrder) return a->renderOrder < b->renderOrder;
      return distance(a) > distance(b);
    });
  } else {
    std::stable_sort(items.begin(), items.end(),
                     [](const DrawItem* a, const DrawItem* b) { return stateKey(*a) < stateKey(*b); });
  }
  std::vector<Batch> result;
  for (const DrawItem* item : items) {
    if (result.empty() || stateKey(*result.back().first) != stateKey(*item)) result.push_back({item, {}});
    result.back().transforms.push_back(item->transform);
  }
  return result;
}

// Draws the casters' depth as the light sees it. It runs before setFrameUniforms, which binds the
// map this pass creates or refreshes, and it leaves its own framebuffer and viewport set, so
// render binds the scene's again.
void Renderer::shadowPass(std::span<const DrawItem> items, const glm::mat4& lightViewProjection,
                          FrameStats& stats) {
  ensureShadowMap();
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_.get());
  glViewport(0, 0, shadowMapSize_, shadowMapSize_);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  depth_.use();
  depth_.set("uLightViewProjection", lightViewProjection);
  // One draw per mesh and group: the depth pass ignores materials.
  std::vector<const DrawItem*> casters;
  for (const DrawItem& item : items) {
    if (item.castShadow) casters.push_back(&item);
  }
  std::stable_sort(casters.begin(), casters.end(), [](const DrawItem* a, const DrawItem* b) {
    return std::tie(a->mesh, a->group) < std::tie(b->mesh, b->group);
  });
  std::vector<glm::mat4> transforms;
  // i marks the start of a run with equal mesh and group, and j advances to its end. For casters
  // M, M, N the first turn draws M with two transforms and moves i to 2, the second draws N with
  // one. The sort above is what puts equal casters side by side.
  for (std::size_t i = 0; i < casters.size();) {
    std::size_t j = i;
    transforms.clear();
    while (j < casters.size() && casters[j]->mesh == casters[i]->mesh &&
           casters[j]->group == casters[i]->group) {
      transforms.push_back(casters[j++]->transform);
    }
    casters[i]->mesh->draw(casters[i]->group, transforms);
    ++stats.drawCalls;
    i = j;
  }
}

// Collects what is the same for every draw of the frame and binds the shared textures. It must
// follow ensureTargets and the shadow pass, whose results it reads, and come before drawBatches,
// since variantOf also takes the environment flag and the lamp count from frame_.
void Renderer::setFrameUniforms(const PerspectiveCamera& camera, const FrameLighting& lighting,
                                const glm::mat4& lightViewProjection) {
  const StageLights& l = lighting.lights;
  FrameUniforms& f = frame_;
  // A new serial makes the stamp on every surface program out of date, so drawBatches uploads
  // these values again the first time it uses each program in this frame.
  ++f.serial;
  f.viewProjection = glm::mat4(camera.projectionMatrix() * camera.viewMatrix());
  f.cameraPosition = toVec3(camera.position);
  // The light aims at the origin, so its normalised position is the direction towards it. The
  // position must not be the origin itself, which has no direction.
  f.keyDirection = glm::normalize(toVec3(l.keyPosition));
  f.keyColor = toVec3(l.keyColor) * static_cast<float>(l.keyIntensity);
  f.bounceDirection = glm::normalize(toVec3(l.bouncePosition));
  f.bounceColor = toVec3(l.bounceColor) * static_cast<float>(l.bounceIntensity);
  f.hemiSky = toVec3(l.fillSky) * static_cast<float>(l.fillIntensity);
  f.hemiGround = toVec3(l.fillGround) * static_cast<float>(l.fillIntensity);
  f.lamps = std::min<int>(kMaxLamps, static_cast<int>(lighting.lamps.size()));
  for (int i = 0; i < f.lamps; ++i) {
    const StageLamp& lamp = lighting.lamps[static_cast<std::size_t>(i)];
    f.lampPositions[static_cast<std::size_t>(i)] = toVec3(lamp.position);
    f.lampColors[static_cast<std::size_t>(i)] = toVec3(lamp.color) * static_cast<float>(lamp.intensity);
    f.lampRanges[static_cast<std::size_t>(i)] = static_cast<float>(lamp.range);
  }
  f.shadowMatrix = lightViewProjection;
  f.shadowTexel = 1.0f / static_cast<float>(shadowMapSize_);
  f.environment = l.environmentIntensity > 0 && ibl_.ready();
  f.environmentIntensity = static_cast<float>(l.environmentIntensity);
  f.prefilteredMips = ibl_.prefilteredMaxLod();
  f.fogDensity = static_cast<float>(lighting.fogDensity);
  // The index of the coarsest level, not the number of levels: 11 levels give 10.
  f.sceneMips = static_cast<float>(sceneMips_ - 1);
  glActiveTexture(GL_TEXTURE0 + kShadowUnit);
  glBindTexture(GL_TEXTURE_2D, shadowsOn_ ? shadowMap_.get() : 0);
  glActiveTexture(GL_TEXTURE0 + kIrradianceUnit);
  glBindTexture(GL_TEXTURE_CUBE_MAP, ibl_.irradiance());
  glActiveTexture(GL_TEXTURE0 + kPrefilteredUnit);
  glBindTexture(GL_TEXTURE_CUBE_MAP, ibl_.prefiltered());
  glActiveTexture(GL_TEXTURE0 + kBrdfUnit);
  glBindTexture(GL_TEXTURE_2D, ibl_.brdfLut());
  glActiveTexture(GL_TEXTURE0 + kSceneUnit);
  // This is the copy left from an earlier frame, if there is one. render binds the unit again once
  // copySceneColor has made this frame's.
  glBindTexture(GL_TEXTURE_2D, sceneColor_.get());
}

// glUniform calls act on the program in use, so the caller must have called use() on this one
// first.
void Renderer::applyFrameUniforms(ShaderProgram& program) const {
  const FrameUniforms& f = frame_;
  program.set("uViewProjection", f.viewProjection);
  program.set("uCameraPosition", f.cameraPosition);
  program.set("uKeyDirection", f.keyDirection);
  program.set("uKeyColor", f.keyColor);
  program.set("uBounceDirection", f.bounceDirection);
  program.set("uBounceColor", f.bounceColor);
  program.set("uHemiSky", f.hemiSky);
  program.set("uHemiGround", f.hemiGround);
  // Lamp arrays are uploaded from their first element with the count as length. Without lamps
  // there is nothing to send.
  if (f.lamps > 0) {
    glUniform3fv(program.location("uLampPosition[0]"), f.lamps, glm::value_ptr(f.lampPositions[0]));
    glUniform3fv(program.location("uLampColor[0]"), f.lamps, glm::value_ptr(f.lampColors[0]));
    glUniform1fv(program.location("uLampRange[0]"), f.lamps, f.lampRanges.data());
  }
  program.set("uShadowMatrix", f.shadowMatrix);
  program.set("uShadowBias", static_cast<float>(kShadowDepthBias));
  program.set("uShadowNormalBias", static_cast<float>(kShadowNormalBias));
  program.set("uShadowRadius", static_cast<float>(kShadowRadiusTexels));
  program.set("uShadowTexel", f.shadowTexel);
  program.set("uIblIntensity", f.environmentIntensity);
  program.set("uPrefilteredMips", f.prefilteredMips);
  program.set("uFogDensity", f.fogDensity);
  program.set("uSceneMips", f.sceneMips);
}

// Finds the program for a variant or builds it on first demand. It returns null for a variant
// whose build failed, and callers must then skip the draw.
Renderer::SurfaceProgram* Renderer::surfaceProgram(std::uint32_t variant) {
  const auto found = surfaces_.find(variant);
  if (found != surfaces_.end()) return found->second.program.valid() ? &found->second : nullptr;
  // The entry is made before the build, so a failed variant also leaves one behind; the lookup
  // above finds it and sees that its program is not valid.
  SurfaceProgram& made = surfaces_[variant];
  const std::string error = made.program.build(
      {"surface", shaders::kSurfaceVertex, shaders::kSurfaceFragment, surfaceDefines(variant)});
  if (!error.empty()) {
    // A refused variant stays refused (it is not rebuilt every frame); its draws are left out.
    if (programError_.empty()) programError_ = error;
    return nullptr;
  }
  // Sampler units are stored in the program object, so they are set once after the build and not
  // per frame. The program has to be in use for that.
  made.program.use();
  const std::pair<const char*, GLint> samplers[] = {
      {"uColorMap", kColorUnit},
      {"uNormalMap", kNormalUnit},
      {"uRoughMap", kRoughUnit},
      {"uMetalMap", kMetalUnit},
      {"uAoMap", kAoUnit},
      {"uShadowMap", kShadowUnit},
      {"uIrradiance", kIrradianceUnit},
      {"uPrefiltered", kPrefilteredUnit},
      {"uBrdfLut", kBrdfUnit},
      {"uSceneColor", kSceneUnit},
  };
  for (const auto& [name, unit] : samplers) made.program.set(name, static_cast<int>(unit));
  return &made;
}

// Derives the set of shader features a draw needs from its surface, its maps and the state of the
// frame. Turning shadows on or off or changing the lamps can therefore ask for programs that have
// not been built yet. A texture name of 0 means the surface has no such map.
std::uint32_t Renderer::variantOf(const DrawItem& item) const {
  const GpuSurface& surface = *item.surface;
  std::array<bool, 5> maps{};
  for (std::size_t i = 0; i < maps.size(); ++i) maps[i] = surface.textures[i] != 0;
  const SurfaceFrame frame{shadowsOn_, shadowTaps(software_) < kShadowTapsFull, frame_.environment,
                           frame_.lamps};
  return surfaceVariant(surface.spec, maps, item.receiveShadow, frame);
}

Renderer::SurfaceProgram* Renderer::programFor(const DrawItem& item) {
  const std::uint32_t wanted = variantOf(item);
  if (firstFrame_) return surfaceProgram(firstFrameVariant(wanted));
  const bool built = surfaces_.contains(wanted);
  if (built || programBudget_ < 0 || builtThisFrame_ < programBudget_) {
    if (!built) ++builtThisFrame_;
    return surfaceProgram(wanted);
  }
  // Over this frame's budget: the smaller program stands in until a later frame builds the draw's own.
  programsPending_ = true;
  return surfaceProgram(firstFrameVariant(wanted));
}

// Uploads the material for one batch. This happens for every batch, as surfaces of the same
// variant share a program and would otherwise keep the previous one's values. The depth mask and
// polygon offset set here stay in force until the next batch or the end of drawBatches.
void Renderer::bindSurface(ShaderProgram& program, const GpuSurface& surface, const DrawItem& item) {
  const SurfaceSpec& s = surface.spec;
  program.set("uBaseColor", toVec3(s.baseColor));
  program.set("uRoughness", static_cast<float>(s.roughness));
  program.set("uMetalness", static_cast<float>(s.metalness));
  program.set("uNormalScale", static_cast<float>(s.normalScale));
  program.set("uClearcoat", static_cast<float>(s.clearcoat));
  program.set("uClearcoatRoughness", static_cast<float>(s.clearcoatRoughness));
  program.set("uTransmission", static_cast<float>(s.transmission));
  program.set("uThickness", static_cast<float>(s.thickness));
  program.set("uIor", static_cast<float>(s.ior));
  program.set("uAttenuationColor", toVec3(s.attenuationColor));
  program.set("uAttenuationDistance", static_cast<float>(s.attenuationDistance));
  program.set("uAnisotropy", static_cast<float>(s.anisotropy));
  program.set("uOpacity", static_cast<float>(surface.opacity));
  program.set("uUvScale", glm::vec2(surface.uvScale[0], surface.uvScale[1]));
  for (std::size_t i = 0; i < surface.textures.size(); ++i) {
    glActiveTexture(GL_TEXTURE0 + kColorUnit + static_cast<GLenum>(i));
    glBindTexture(GL_TEXTURE_2D, surface.textures[i]);
  }
  glDepthMask(item.depthWrite ? GL_TRUE : GL_FALSE);
  if (item.polygonOffset != 0) {
    glEnable(GL_POLYGON_OFFSET_FILL);
    // One value serves as both slope factor and constant units. A negative one pulls the surface
    // towards the viewer, so that it wins over a coplanar surface beneath it.
    glPolygonOffset(item.polygonOffset, item.polygonOffset);
  } else {
    glDisable(GL_POLYGON_OFFSET_FILL);
  }
}

// Draws the batches in the given order and switches programs only when needed. The pointer in
// current is kept across calls that may add programs, so surfaces_ must hold its elements at fixed
// addresses.
void Renderer::drawBatches(const std::vector<Batch>& list, FrameStats& stats) {
  const SurfaceProgram* current = nullptr;
  for (const Batch& batch : list) {
    SurfaceProgram* surface = programFor(*batch.first);
    if (!surface) continue;
    if (surface != current) {
      surface->program.use();
      current = surface;
      // For programs used in the order A, B, A the frame values go to A once: its uniforms survive
      // the switch to B, and the stamp shows they are current.
      if (surface->frame != frame_.serial) {
        applyFrameUniforms(surface->program);
        surface->frame = frame_.serial;
      }
    }
    bindSurface(surface->program, *batch.first->surface, *batch.first);
    batch.first->mesh->draw(batch.first->group, batch.transforms);
    ++stats.drawCalls;
    stats.instances += static_cast<int>(batch.transforms.size());
  }
  // The last batch may have left an offset on or depth writes off. glClear obeys the depth mask,
  // so a mask left off would keep the next clear from touching the depth buffer.
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDepthMask(GL_TRUE);
}

void Renderer::drawSky(const PerspectiveCamera& camera, const SkySpec& sky, FrameStats& stats) {
  sky_.use();
  sky_.set("uInverseViewProjection",
           glm::mat4(glm::inverse(camera.projectionMatrix() * camera.viewMatrix())));
  sky_.set("uSunDirection", glm::normalize(toVec3(sky.sunDirection)));
  sky_.set("uRayleighBeta", kRayleighAir * static_cast<float>(sky.rayleigh));
  // The coefficient counts relative to 0.005, where the table's values apply unchanged per unit of
  // turbidity; 0.01 doubles the scattering.
  sky_.set("uMieBeta", kMiePerTurbidity * static_cast<float>(sky.turbidity) *
                           static_cast<float>(sky.mieCoefficient / 0.005));
  sky_.set("uMieG", static_cast<float>(sky.mieDirectionalG));
  sky_.set("uCloudCoverage", static_cast<float>(sky.cloudCoverage));
  sky_.set("uCloudDensity", static_cast<float>(sky.cloudDensity));
  sky_.set("uCloudElevation", static_cast<float>(sky.cloudElevation));
  sky_.set("uCloudScale", static_cast<float>(sky.cloudScale));
  sky_.set("uSkyScale", kSkyScale);
  // The sky is drawn first and leaves the cleared depth alone, so every surface drawn afterwards
  // can cover it.
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  // The draw takes no vertex data, but a core profile still requires a vertex array to be bound.
  glBindVertexArray(emptyVertexArray_.get());
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
  ++stats.drawCalls;
}

// Copies the scene drawn so far into a texture, because a shader must not sample the image it is
// drawing into. It ends with the scene's framebuffer bound, so drawing can go on directly.
void Renderer::copySceneColor() {
  if (!sceneColor_) makeColorTarget(size_, sceneColor_, sceneFramebuffer_, sceneMips_);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneTarget());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, sceneFramebuffer_.get());
  glBlitFramebuffer(0, 0, size_.width, size_.height, 0, 0, size_.width, size_.height, GL_COLOR_BUFFER_BIT,
                    GL_NEAREST);
  glBindTexture(GL_TEXTURE_2D, sceneColor_.get());
  // The blit fills level 0 only; without this the smaller levels would still show an earlier frame
  // or nothing defined.
  glGenerateMipmap(GL_TEXTURE_2D);
  glBindFramebuffer(GL_FRAMEBUFFER, sceneTarget());
}

// Runs the caller's own passes of one kind: those drawn into the scene before tone mapping, or
// those drawn after it in exact colours. Passes with equal render order keep the order they were
// given in. Each counts as one draw call, however many it issues itself.
void Renderer::runPasses(std::span<const FramePass> passes, bool toneMapped, const PerspectiveCamera& camera,
                         GLuint framebuffer, FrameStats& stats) {
  std::vector<const FramePass*> ordered;
  for (const FramePass& pass : passes) {
    if (pass.draw && pass.toneMapped == toneMapped) ordered.push_back(&pass);
  }
  if (ordered.empty()) return;
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const FramePass* a, const FramePass* b) { return a->renderOrder < b->renderOrder; });
  const PassContext context{glm::mat4(camera.viewMatrix()), glm::mat4(camera.projectionMatrix()),
                            camera.position, size_};
  for (const FramePass* pass : ordered) {
    // Bound again for each pass, since the one before may have changed the framebuffer or the
    // viewport.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, size_.width, size_.height);
    pass->draw(context);
    ++stats.drawCalls;
  }
  // The resolve and tone-mapping steps below expect plain state whatever the passes left.
  glBindVertexArray(0);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_STENCIL_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
}

// Draws one frame: shadows, sky, opaque, see-through and transmissive surfaces, the caller's
// passes, the resolve, post-processing, then tone mapping to the output. size is the wanted
// drawing size and may be clamped; output is the size of the caller's framebuffer and falls back
// to size when empty. Before initialisation, or for an empty size, it returns blank statistics and
// draws nothing.
FrameStats Renderer::render(std::span<const DrawItem> items, const PerspectiveCamera& camera,
                            const FrameLighting& lighting, GLuint framebuffer, TargetSize size,
                            TargetSize output, std::span<const FramePass> passes, PostProcess* post) {
  FrameStats stats;
  if (!initialised_ || size.width <= 0 || size.height <= 0) return stats;
  builtThisFrame_ = 0;
  programsPending_ = false;
  if (output.width <= 0 || output.height <= 0) output = size;
  GLint maxRenderbuffer = 0;
  GLint maxTexture = 0;
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxRenderbuffer);
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
  // The buffers are both renderbuffers and textures, so the smaller of the two limits counts. From
  // here on size_ is the size really drawn, which may be less than size.
  ensureTargets(clampDrawingBuffer(size, std::min(maxRenderbuffer, maxTexture), kPixelBudget),
                sceneSamples(software_, supersampled, post ? post->samples() : kMaxSamples));

  // The light looks at the origin through an orthographic box around it, so casters outside that
  // box leave no shadow. The key light must not stand straight above or below the origin, where
  // the view direction and the up vector would be parallel.
  const glm::mat4 lightView =
      glm::lookAt(toVec3(lighting.lights.keyPosition), glm::vec3(0), glm::vec3(0, 1, 0));
  const auto extent = static_cast<float>(kShadowHalfExtent);
  const glm::mat4 lightViewProjection =
      glm::ortho(-extent, extent, -extent, extent, static_cast<float>(kShadowNear),
                 static_cast<float>(kShadowFar)) *
      lightView;
  // Set again every frame because toneMap switches culling off and does not restore it.
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  if (shadowsOn_) shadowPass(items, lightViewProjection, stats);

  glBindFramebuffer(GL_FRAMEBUFFER, sceneTarget());
  glViewport(0, 0, size_.width, size_.height);
  const LinearColor& back = lighting.background;
  glClearColor(static_cast<float>(back.r), static_cast<float>(back.g), static_cast<float>(back.b), 0);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_BLEND);
  if (lighting.sky) drawSky(camera, *lighting.sky, stats);

  std::vector<const DrawItem*> opaque;
  std::vector<const DrawItem*> transmissive;
  std::vector<const DrawItem*> seeThrough;
  for (const DrawItem& item : items) {
    if (!item.mesh || !item.surface) continue;
    // Opacity is tested first when sorting into lists: a surface that is both transmissive and
    // less than fully opaque is blended as see-through. On the first frame both kinds are left
    // out, which also avoids the scene copy.
    const bool blended = isSeeThrough(item) || isTransmissive(item);
    if (blended && firstFrame_) continue;
    (isSeeThrough(item) ? seeThrough : isTransmissive(item) ? transmissive : opaque).push_back(&item);
  }
  setFrameUniforms(camera, lighting, lightViewProjection);
  drawBatches(batches(std::move(opaque), false, camera.position), stats);
  // See-through items (floor paint, signs, decals) lie on opaque surfaces, so they go before the copy
  // that transmissive surfaces look through.
  if (!seeThrough.empty()) {
    glEnable(GL_BLEND);
    // Colour blends by opacity; the destination's alpha (its fog coverage) stays.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    drawBatches(batches(std::move(seeThrough), true, camera.position), stats);
    glDisable(GL_BLEND);
  }
  // The copy is taken once, before any of these are drawn, so transmissive surfaces show the
  // opaque and see-through ones behind them but not each other.
  if (!transmissive.empty()) {
    copySceneColor();
    ++stats.drawCalls;
    glActiveTexture(GL_TEXTURE0 + kSceneUnit);
    glBindTexture(GL_TEXTURE_2D, sceneColor_.get());
    drawBatches(batches(std::move(transmissive), true, camera.position), stats);
  }

  // These passes draw into the scene before it is resolved, so their colours go through
  // post-processing and tone mapping like any surface's.
  runPasses(passes, true, camera, sceneTarget(), stats);

  // Without a separate scene buffer the frame is already in resolveColor_. Source and destination
  // rectangles are equal because a multisampled blit cannot scale.
  if (msaa_.framebuffer) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msaa_.framebuffer.get());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFramebuffer_.get());
    glBlitFramebuffer(0, 0, size_.width, size_.height, 0, 0, size_.width, size_.height, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
  }

  GLuint source = resolveColor_.get();
  const bool gradeBackground = post && post->gradesBackground();
  if (post) source = postProcess(*post, items, camera, stats);

  const bool exactPasses = std::any_of(passes.begin(), passes.end(),
                                       [](const FramePass& pass) { return pass.draw && !pass.toneMapped; });
  // A frame drawn below the output's size is tone-mapped at its own size and then scaled: the output
  // pass's cost follows the pixels it writes, and a scaling blit is the cheapest pass there is.
  const bool smaller = size_.width < output.width && size_.height < output.height;
  if (!exactPasses && !smaller) {
    toneMap(lighting, source, gradeBackground, framebuffer, output, stats);
    return stats;
  }
  ensureDisplayTarget();
  if (exactPasses) {
    // Exact-colour passes need the tone-mapped frame and the scene's depth together.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneTarget());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, display_.framebuffer.get());
    // A depth blit needs equal formats on both sides and nearest filtering; the display target
    // uses the same 24-bit depth as the scene for this reason.
    glBlitFramebuffer(0, 0, size_.width, size_.height, 0, 0, size_.width, size_.height, GL_DEPTH_BUFFER_BIT,
                      GL_NEAREST);
  }
  // Depth testing is off while toneMap draws, which also stops depth writes, so the depth copied
  // above survives for the exact-colour passes.
  toneMap(lighting, source, gradeBackground, display_.framebuffer.get(), size_, stats);
  glEnable(GL_DEPTH_TEST);
  if (exactPasses) runPasses(passes, false, camera, display_.framebuffer.get(), stats);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, display_.framebuffer.get());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
  glBlitFramebuffer(0, 0, size_.width, size_.height, 0, 0, output.width, output.height, GL_COLOR_BUFFER_BIT,
                    GL_LINEAR);
  // Either way out of this function leaves the caller's framebuffer bound for both reading and
  // drawing.
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  return stats;
}

// The largest side that works for renderbuffers and textures alike, and at least 1. It asks the
// driver, so a context must be current.
int Renderer::maxTextureSize() {
  GLint maxRenderbuffer = 0;
  GLint maxTexture = 0;
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxRenderbuffer);
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
  return std::max(1, std::min(maxRenderbuffer, maxTexture));
}

// Makes a depth texture of the current size on first need. In a direct frame it is the scene's own
// depth buffer; otherwise postProcess fills it by a blit. ensureTargets drops it on a change of
// size, so an existing one always fits.
void Renderer::ensureResolvedDepth() {
  if (depthFramebuffer_) return;
  // The multisampled depth is a 24-bit renderbuffer; a resolving blit needs the same format.
  resolveDepth_ = gl::makeTexture();
  glBindTexture(GL_TEXTURE_2D, resolveDepth_.get());
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size_.width, size_.height, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_INT, nullptr);
  // Averaging the depths on both sides of an edge would give a distance at which no surface lies.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  depthFramebuffer_ = gl::makeTextureTarget(resolveDepth_.get(), GL_DEPTH_ATTACHMENT);
}

// Hands the resolved colour and depth to the chain and returns the texture to tone-map. A chain
// that returns 0 leaves the frame as it was. The frame description points at the caller's camera
// and items, so the chain must not keep it after the call.
GLuint Renderer::postProcess(PostProcess& post, std::span<const DrawItem> items,
                             const PerspectiveCamera& camera, FrameStats& stats) {
  ensureResolvedDepth();
  // In a direct frame the depth was drawn into this texture already, so there is nothing to copy.
  if (msaa_.framebuffer) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msaa_.framebuffer.get());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, depthFramebuffer_.get());
    glBlitFramebuffer(0, 0, size_.width, size_.height, 0, 0, size_.width, size_.height, GL_DEPTH_BUFFER_BIT,
                      GL_NEAREST);
  }
  PostFrame frame;
  frame.color = resolveColor_.get();
  frame.depth = resolveDepth_.get();
  frame.size = size_;
  frame.camera = &camera;
  frame.items = items;
  frame.fullscreenArray = emptyVertexArray_.get();
  const GLuint output = post.process(frame, stats);
  // The output pass expects plain state whatever the chain left.
  glBindVertexArray(0);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  return output ? output : resolveColor_.get();
}

ShaderProgram& Renderer::gradedToneMap() {
  // Only a chain with a colour grade asks for it: built on its first frame; refused, the background
  // goes ungraded.
  if (!gradedToneMapBuilt_) {
    // Set before the build, so a refused program is not compiled again every frame. Callers check
    // valid() on the result.
    gradedToneMapBuilt_ = true;
    const std::string error =
        gradedToneMap_.build({"graded tone mapping", shaders::kFullscreenVertex, shaders::kToneMapFragment,
                              "#define MOLVAR_GRADE_BACKGROUND 1\n"});
    if (!error.empty() && programError_.empty()) programError_ = error;
  }
  return gradedToneMap_;
}

// Holds the tone-mapped frame when it cannot go straight to the output. Eight bits per channel are
// enough once the values have been compressed to the display's range.
void Renderer::ensureDisplayTarget() {
  if (display_.framebuffer) return;
  display_ = gl::makeRenderbufferTarget(size_, GL_RGBA8, GL_DEPTH_COMPONENT24);
}

// Draws the source texture over the whole target with one triangle; a target of another size
// stretches or shrinks the picture. Culling stays off afterwards, while the depth test is switched
// on again.
void Renderer::toneMap(const FrameLighting& lighting, GLuint source, bool gradeBackground, GLuint framebuffer,
                       TargetSize size, FrameStats& stats) {
  const LinearColor& back = lighting.background;
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glViewport(0, 0, size.width, size.height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  // The condition short-circuits, so the graded program is built only when a chain asks for it,
  // and the plain one takes over if that build failed.
  ShaderProgram& program = gradeBackground && gradedToneMap().valid() ? gradedToneMap_ : toneMap_;
  program.use();
  program.set("uHdr", 0);
  program.set("uExposure", static_cast<float>(lighting.exposure));
  // The background is handed over already encoded as sRGB, unlike the linear value the scene was
  // cleared to.
  program.set("uBackground", glm::vec3(linearToSrgb(back.r), linearToSrgb(back.g), linearToSrgb(back.b)));
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, source);
  glBindVertexArray(emptyVertexArray_.get());
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  ++stats.drawCalls;
  glEnable(GL_DEPTH_TEST);
}

}  // namespace molvar
