// The render stage's post-processing chain. The composer owns the buffer pair that the passes take turns
// to read and write, at the frame's size in device pixels, and runs the enabled passes in their order on
// the resolved scene: ambient occlusion, depth of field, colour grade. The renderer's own output pass
// (exposure, ACES filmic, sRGB) then draws the result to the screen.
//
// Every pass needs a current context; the stage drops them all while a lost context is still current
// and makes them again on first use after it returns.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "render/gl_objects.h"
#include "render/logic/post_plan.h"
#include "render/renderer.h"
#include "render/shader_program.h"

namespace molvar {

// One colour buffer of the chain: a half-float texture and the framebuffer that draws into it.
struct ColorBuffer {
  gl::Texture texture;
  gl::Framebuffer framebuffer;
  TargetSize size;
  // (Re)allocates at `size` with `format` (GL_RGBA16F, GL_R8, …) unless it has that size already.
  void ensure(TargetSize wanted, GLenum format, GLenum filter);
};

// What a frame of another size (a capture, a clip) swaps in for the chain's buffers of the screen's size,
// so that those stay as they are: the composer's pair and the ambient occlusion's own. Empty until used.
struct ChainBuffers {
  ColorBuffer pair[2];
  TargetSize size{1, 1};
  TargetSize aoFrame;
  TargetSize aoSize;
  ColorBuffer aoGeometry;
  gl::Renderbuffer aoDepth;
  ColorBuffer aoOcclusion;
  ColorBuffer aoDenoised;
};

class PostPass {
 public:
  virtual ~PostPass() = default;
  bool enabled = true;
  virtual void setSize(TargetSize frame) = 0;
  // Reads `input` (linear light, the frame's size) and draws the result into the framebuffer `output`.
  virtual void run(const PostFrame& frame, GLuint input, GLuint output, FrameStats& stats) = 0;
  // Whether the pass is the colour grade, whose look the output pass extends to fog and background.
  virtual bool grades() const { return false; }
};

// Ground-truth-style ambient occlusion on buffers `resolutionScale` of the frame: its own pass of the
// meshes' depth and view-space normals (points and lines never enter it), the horizon search with
// `kAoSamples` samples, a Poisson-disc denoise, and the frame multiplied by mix(1, occlusion, blend).
class ScaledAoPass : public PostPass {
 public:
  static std::unique_ptr<ScaledAoPass> create(std::string& error);

  double resolutionScale = kAoScaleHigh;
  double radius = kAoRadius;
  double blend = kAoBlend;
  // The method's own settings.
  double distanceExponent = 1;
  double distanceFalloff = 1;
  double lumaWeight = 10;
  double depthWeight = 2;
  double normalWeight = 3;
  double denoiseRadius = 8;

  // Notes the frame's size; the buffers are made at the pass's first run at it.
  void setSize(TargetSize frame) override;
  void run(const PostFrame& frame, GLuint input, GLuint output, FrameStats& stats) override;
  TargetSize bufferSize() const { return bufferSize_; }
  void swapBuffers(ChainBuffers& other);

 private:
  ScaledAoPass() = default;
  void makeBuffers();
  void drawNormals(const PostFrame& frame, FrameStats& stats);

  ShaderProgram normalProgram_;
  ShaderProgram occlusionProgram_;
  ShaderProgram denoiseProgram_;
  ShaderProgram blendProgram_;
  TargetSize frameSize_;
  TargetSize bufferSize_;
  ColorBuffer geometry_;  // view-space normal and distance of the meshes
  gl::Renderbuffer depth_;
  ColorBuffer occlusion_;
  ColorBuffer denoised_;
};

// Depth of field: each pixel blurred over a 41-tap disc whose radius, in fractions of the frame, is
// clamp((focus − depth) × aperture, −maxBlur, maxBlur).
class BokehPass : public PostPass {
 public:
  static std::unique_ptr<BokehPass> create(std::string& error);

  double focus = kBokehInitialFocus;
  double aperture = kBokehAperture;
  double maxBlur = kBokehMaxBlur;

  void setSize(TargetSize frame) override;
  void run(const PostFrame& frame, GLuint input, GLuint output, FrameStats& stats) override;
  double aspect() const { return aspect_; }

 private:
  BokehPass() = default;
  ShaderProgram program_;
  double aspect_ = 1;
};

// The colour grade on linear light: an oval vignette, a warm tint and a fixed grain.
class GradePass : public PostPass {
 public:
  static std::unique_ptr<GradePass> create(std::string& error);
  void setSize(TargetSize) override {}
  void run(const PostFrame& frame, GLuint input, GLuint output, FrameStats& stats) override;
  bool grades() const override { return true; }

 private:
  GradePass() = default;
  ShaderProgram program_;
};

class PostComposer : public PostProcess {
 public:
  PostComposer();  // buffers of 1 × 1 until sized

  // Passes are the stage's; the composer only keeps their order. `after` nullptr: right after the scene.
  void insert(PostPass& pass, const PostPass* after);
  void append(PostPass& pass);
  // The pair and every pass at the frame's size in device pixels. A buffer is made when a pass first
  // draws into it, so a chain of one pass holds one.
  void setSize(TargetSize frame);
  TargetSize size() const { return size_; }
  // Exchanges the pair (and the occlusion's buffers, when `ao` is given) with `other`.
  void swapBuffers(ChainBuffers& other, ScaledAoPass* ao);
  const std::vector<PostPass*>& passes() const { return passes_; }

  int samples() const override { return kChainSamples; }
  GLuint process(const PostFrame& frame, FrameStats& stats) override;
  bool gradesBackground() const override;

 private:
  std::vector<PostPass*> passes_;
  ColorBuffer pair_[2];
  TargetSize size_{1, 1};
};

// Binds `frame`'s empty vertex array and draws one triangle over the bound target.
void drawFullscreen(const PostFrame& frame, FrameStats& stats);

}  // namespace molvar
