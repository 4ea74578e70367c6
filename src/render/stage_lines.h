// Coloured lines and points on the GPU for the stage's overlays: selection outlines, the build grid, the
// force arrow, the physics debug lines and contact points. One small program draws them all; each
// LineGeometry is a vertex array of positions with a colour per vertex.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "render/gl_objects.h"
#include "render/shader_program.h"

namespace molvar {

// The components of a "#rrggbb" colour as they are: overlays drawn over the tone-mapped frame (the grid,
// the arrow, the gizmo) carry sRGB values, not linear light.
glm::vec3 srgbComponents(std::string_view hex);

class LineGeometry {
 public:
  // `positions` and `colors` hold 3 floats per vertex; `colors` may be empty (white).
  LineGeometry(std::span<const float> positions, std::span<const float> colors);

  GLsizei vertexCount() const { return count_; }
  // `mode` is GL_LINES, GL_POINTS or GL_TRIANGLES.
  void draw(GLenum mode) const;

 private:
  gl::VertexArray vertexArray_;
  gl::Buffer positions_;
  gl::Buffer colors_;
  GLsizei count_ = 0;
};

// How one overlay is drawn: its transform, a tint that multiplies the vertex colours, its opacity,
// whether it tests depth, and the point size in drawing-buffer pixels for GL_POINTS.
struct LineStyle {
  glm::mat4 model{1};
  glm::vec3 tint{1, 1, 1};
  float opacity = 1;
  bool depthTest = true;
  float pointSize = 1;
};

class LineProgram {
 public:
  std::string build();  // empty on success
  // Blends over the target and keeps its alpha (the fog coverage of the HDR target); writes no depth.
  void draw(const LineGeometry& geometry, GLenum mode, const LineStyle& style,
            const glm::mat4& viewProjection);
  void release() { program_ = ShaderProgram(); }

 private:
  ShaderProgram program_;
};

}  // namespace molvar
