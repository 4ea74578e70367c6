// The Renderer draws a list of mesh instances with one camera and the stage's lights into a target
// framebuffer of the current GL context: key-light shadow pass, linear HDR colour into a multisampled
// float target (sky, opaque surfaces, then transmissive ones over a copy of the opaque scene, then
// see-through ones in render order), optionally a post-processing chain on the resolved frame, and the
// output pass (exposure, ACES filmic, sRGB) to the target.
//
// The host owns the context and makes it current around every call; `releaseGpu` drops every GL object
// (for a context that is about to go), and the next `initialise` rebuilds them.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/mat4x4.hpp>

#include "render/environment_lighting.h"
#include "render/gl_targets.h"
#include "render/gpu_mesh.h"
#include "render/logic/camera.h"
#include "render/logic/lighting.h"
#include "render/logic/stage_layout.h"
#include "render/material_library.h"
#include "render/shader_program.h"

namespace molvar {

// One mesh instance to draw. Items that share mesh, group, surface and state are drawn in one
// instanced call.
struct DrawItem {
  const GpuMesh* mesh = nullptr;
  int group = 0;
  const GpuSurface* surface = nullptr;
  glm::mat4 transform{1};
  int renderOrder = 0;
  bool castShadow = true;
  bool receiveShadow = true;
  bool depthWrite = true;
  float polygonOffset = 0;  // negative pulls the item towards the camera (decals, floor paint)
};

struct FrameLighting {
  StageLights lights;
  std::vector<StageLamp> lamps;
  LinearColor background;  // also the fog colour
  double fogDensity = 0;
  std::optional<SkySpec> sky;
  double exposure = kExposure;
};

// The drawing buffer for a requested size, within the context's limits and a pixel budget: the
// aspect ratio is kept and each side stays at least 1.
TargetSize clampDrawingBuffer(TargetSize requested, int maxSide, long long pixelBudget);

// What a custom pass (dust sprites, debug lines) needs to draw into the linear HDR target, whose
// multisampled colour and depth are bound when it runs.
struct PassContext {
  glm::mat4 view{1};
  glm::mat4 projection{1};
  Vec3 eye{0, 0, 0};
  TargetSize size;  // of the HDR target, in pixels
};

// Runs after the scene's surfaces, in render order; it may change any GL state except the bound
// framebuffer and viewport. A tone-mapped pass draws linear light into the HDR target and should write
// alpha 1 where it covers the fog; one that is not draws exact sRGB colours over the tone-mapped frame
// (the build grid, the force arrow), depth-tested against the scene.
struct FramePass {
  int renderOrder = 0;
  std::function<void(const PassContext&)> draw;
  bool toneMapped = true;
};

struct FrameStats {
  int drawCalls = 0;
  int instances = 0;
};

// What a post-processing chain receives of a frame, once the scene is resolved.
struct PostFrame {
  GLuint color = 0;  // linear HDR colour; alpha is the scene's cover over fog and background
  GLuint depth = 0;  // the scene's depth, resolved from its multisampled buffer
  TargetSize size;
  const PerspectiveCamera* camera = nullptr;
  std::span<const DrawItem> items;  // the meshes alone: points and lines are passes, never items
  GLuint fullscreenArray = 0;       // an empty vertex array for drawing one triangle over the frame
};

// The full-frame passes between the scene and the output pass.
class PostProcess {
 public:
  virtual ~PostProcess() = default;
  // Multisampling of the scene's HDR target while the chain runs.
  virtual int samples() const = 0;
  // Runs the enabled passes; answers the linear HDR texture, of the frame's size, for the output pass.
  virtual GLuint process(const PostFrame& frame, FrameStats& stats) = 0;
  // The output pass adds fog and background in their exact colour after tone mapping; a colour grade
  // on the scene then asks for its vignette and tint on them too, so that the frame is graded as one.
  virtual bool gradesBackground() const = 0;
};

// The buffers a frame is drawn in, at one size. The renderer keeps the screen's; a frame of another size
// (a capture, a clip) swaps in a set of its own for its frames, so that the screen's stay as they are.
// Empty until the first frame drawn with them; dropped with the set.
struct FrameTargets {
  TargetSize size;
  int samples = 0;
  gl::RenderbufferTarget
      msaa;  // none for a supersampled frame: the scene is drawn into the resolved textures
  gl::Framebuffer resolveFramebuffer;
  gl::Texture resolveColor;
  gl::Framebuffer depthFramebuffer;  // the resolved depth, for the chain
  gl::Texture resolveDepth;
  gl::RenderbufferTarget display;  // tone-mapped frame with the scene's depth, for exact-colour passes
  gl::Framebuffer sceneFramebuffer;
  gl::Texture sceneColor;  // the opaque scene, mipmapped, for transmission
  int sceneMips = 1;
  // The key light's shadow map, at the size of the shadow level its frames are drawn with.
  gl::Framebuffer shadowFramebuffer;
  gl::Texture shadowMap;
  int builtShadowSize = 0;
};

class Renderer {
 public:
  // Keeps fullscreen `ultra` on a 4K display from exhausting the GPU: about 2.2 × a 4K frame.
  static constexpr long long kPixelBudget = 18'000'000;
  static constexpr int kMaxSamples = 4;

  // Compiles every program and computes the image-based lighting from `environment` (a procedural
  // studio when it is absent). An empty result means success.
  std::string initialise(const HdrImage* environment);
  // The same, leaving the environment lighting for `buildLighting`: surfaces draw without it until then.
  std::string initialiseWithoutLighting(const HdrImage* environment);
  bool lightingPending() const { return pendingEnvironment_.has_value(); }
  std::string buildLighting();
  void releaseGpu();
  bool initialised() const { return initialised_; }

  // Shadow level 0 turns the key shadow off; sizes follow shadowMapSize. A map of another size is made
  // anew by the next frame that casts shadows.
  void setShadowLevel(int level);
  // Draws a frame that should come at once: only the opaque surfaces (no see-through or transmissive ones,
  // each a further program variant for a software driver to compile), each with its first-frame program
  // (firstFrameVariant), so that as few and as small programs as possible are compiled before it shows.
  void setFirstFrame(bool firstFrame) { firstFrame_ = firstFrame; }
  // How many surface programs a frame may build (-1: all it needs). A draw whose program is over the
  // budget draws with its first-frame one, so that bringing a scene in spreads the software driver's
  // compiling over several frames instead of stopping one; `programsPending` says a frame did so.
  void setProgramBudget(int perFrame) { programBudget_ = perFrame; }
  bool programsPending() const { return programsPending_; }
  // Why a program built on first use (a surface's, the graded output pass) was refused (its draws are
  // left out); empty while every one builds.
  const std::string& programError() const { return programError_; }
  // The surface programs built so far, one per feature set.
  std::size_t surfacePrograms() const { return surfaces_.size(); }
  int shadowMapSize() const { return shadowMapSize_; }

  // Draws at `size` and shows the frame over the whole of `framebuffer` (0: the context's default),
  // whose size is `output`, through `post` when given.
  FrameStats render(std::span<const DrawItem> items, const PerspectiveCamera& camera,
                    const FrameLighting& lighting, GLuint framebuffer, TargetSize size, TargetSize output,
                    std::span<const FramePass> passes = {}, PostProcess* post = nullptr);
  // The largest texture side of the context (capture sizes stay within it).
  static int maxTextureSize();

  TargetSize drawingSize() const { return size_; }
  // Exchanges the renderer's targets with `other`: the frames after it draw into what `other` held.
  void swapTargets(FrameTargets& other);
  // Whether the context's driver rasterises on the processor (read at `initialise`): frames then draw
  // one sample and the small shadow disc.
  bool software() const { return software_; }
  const std::string& rendererName() const { return rendererName_; }
  // A frame drawn above the screen's resolution (a large capture) is smoothed by its size: one sample.
  bool supersampled = false;
  double startupMilliseconds() const { return startupMs_; }

 private:
  struct Batch {
    const DrawItem* first = nullptr;
    std::vector<glm::mat4> transforms;
  };

  void ensureTargets(TargetSize size, int samples);
  void ensureResolvedDepth();
  void ensureShadowMap();
  std::vector<Batch> batches(std::vector<const DrawItem*> items, bool sortByDistance, const Vec3& eye) const;
  void shadowPass(std::span<const DrawItem> items, const glm::mat4& lightViewProjection, FrameStats& stats);
  void setFrameUniforms(const PerspectiveCamera& camera, const FrameLighting& lighting,
                        const glm::mat4& lightViewProjection);
  void drawBatches(const std::vector<Batch>& batches, FrameStats& stats);
  void applyFrameUniforms(ShaderProgram& program) const;
  struct SurfaceProgram;
  SurfaceProgram* surfaceProgram(std::uint32_t variant);
  SurfaceProgram* programFor(const DrawItem& item);
  std::uint32_t variantOf(const DrawItem& item) const;
  void bindSurface(ShaderProgram& program, const GpuSurface& surface, const DrawItem& item);
  void drawSky(const PerspectiveCamera& camera, const SkySpec& sky, FrameStats& stats);
  void copySceneColor();
  void runPasses(std::span<const FramePass> passes, bool toneMapped, const PerspectiveCamera& camera,
                 GLuint framebuffer, FrameStats& stats);
  GLuint postProcess(PostProcess& post, std::span<const DrawItem> items, const PerspectiveCamera& camera,
                     FrameStats& stats);
  void toneMap(const FrameLighting& lighting, GLuint source, bool gradeBackground, GLuint framebuffer,
               TargetSize size, FrameStats& stats);
  ShaderProgram& gradedToneMap();
  void ensureDisplayTarget();
  // The framebuffer the scene is drawn in: the multisampled one, or for a supersampled frame the resolved
  // textures.
  GLuint sceneTarget() const {
    return msaa_.framebuffer ? msaa_.framebuffer.get() : resolveFramebuffer_.get();
  }

  bool initialised_ = false;
  bool software_ = false;
  std::string rendererName_;
  double startupMs_ = 0;
  // What every surface program of a frame gets, handed to each program the first time a frame uses it.
  struct FrameUniforms {
    unsigned long long serial = 0;  // counts frames
    glm::mat4 viewProjection{1};
    glm::vec3 cameraPosition{0};
    glm::vec3 keyDirection{0, 1, 0};
    glm::vec3 keyColor{0};
    glm::vec3 bounceDirection{0, 1, 0};
    glm::vec3 bounceColor{0};
    glm::vec3 hemiSky{0};
    glm::vec3 hemiGround{0};
    int lamps = 0;
    std::array<glm::vec3, 4> lampPositions{};
    std::array<glm::vec3, 4> lampColors{};
    std::array<float, 4> lampRanges{};
    glm::mat4 shadowMatrix{1};
    float shadowTexel = 1;
    bool environment = false;
    float environmentIntensity = 0;
    float prefilteredMips = 0;
    float fogDensity = 0;
    float sceneMips = 0;
  };
  struct SurfaceProgram {
    ShaderProgram program;
    unsigned long long frame = 0;  // the frame whose uniforms it holds
  };
  std::unordered_map<std::uint32_t, SurfaceProgram> surfaces_;
  std::string programError_;
  FrameUniforms frame_;
  ShaderProgram depth_;
  ShaderProgram toneMap_;
  ShaderProgram gradedToneMap_;
  bool gradedToneMapBuilt_ = false;
  ShaderProgram sky_;
  EnvironmentLighting ibl_;
  std::optional<HdrImage> pendingEnvironment_;
  bool firstFrame_ = false;
  int programBudget_ = -1;
  int builtThisFrame_ = 0;
  bool programsPending_ = false;
  gl::VertexArray emptyVertexArray_;

  TargetSize size_;
  int samples_ = 0;
  gl::RenderbufferTarget msaa_;
  gl::Framebuffer resolveFramebuffer_;
  gl::Texture resolveColor_;
  gl::Framebuffer depthFramebuffer_;  // the resolved depth, for the chain
  gl::Texture resolveDepth_;
  gl::RenderbufferTarget display_;  // tone-mapped frame with the scene's depth, for exact-colour passes
  gl::Framebuffer sceneFramebuffer_;
  gl::Texture sceneColor_;  // the opaque scene, mipmapped, for transmission
  int sceneMips_ = 1;

  bool shadowsOn_ = true;
  int shadowMapSize_ = 1024;
  int builtShadowSize_ = 0;
  gl::Framebuffer shadowFramebuffer_;
  gl::Texture shadowMap_;
};

}  // namespace molvar
