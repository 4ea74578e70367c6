// DustParticles on the GPU: the puffs as one draw of point sprites and the chips as one instanced draw of
// small lit tetrahedra, both into the scene's HDR target after its surfaces.
#pragma once

#include <string>

#pragma push_macro("emit")
#undef emit
#include "render/dust/dust_particles.h"
#pragma pop_macro("emit")
#include "render/dust/dust_shaders.h"
#include "render/gl_objects.h"
#include "render/renderer.h"
#include "render/shader_program.h"

namespace molvar {

class DustDrawing {
 public:
  std::string build();  // with a current context; empty on success
  void release();       // drops every GL object while the context is still current
  bool built() const { return dustProgram_.valid(); }

  // Uploads the live prefix of both pools; cheap when they are empty.
  void upload(const DustParticles& particles);
  // Two draws at most whatever the number of impacts: all puffs, then all chips.
  int draw(const PassContext& context, const FrameLighting& lighting);

 private:
  void buildPoints();
  void buildChips();

  ShaderProgram dustProgram_;
  ShaderProgram chipProgram_;
  gl::VertexArray pointArray_;
  gl::Buffer pointBuffers_[5];
  gl::VertexArray chipArray_;
  gl::Buffer chipVertices_;
  gl::Buffer chipTransforms_;
  gl::Buffer chipColors_;
  GLsizei points_ = 0;
  GLsizei chips_ = 0;
  float viewport_ = static_cast<float>(kDustInitialViewport);
};

}  // namespace molvar
