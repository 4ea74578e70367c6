/*
 * Uploads vertex positions and colours once and draws them as blended, unlit primitives. A
 * LineGeometry owns its buffers and records their layout in a vertex array; LineProgram sets the
 * uniforms and the blend and depth state, then has the geometry issue the draw call. The program
 * must be built before drawing, otherwise draw does nothing. Both need a current OpenGL context.
 */
#include "render/stage_lines.h"

namespace molvar {
namespace {

constexpr GLuint kLinePositionLocation = 0;
constexpr GLuint kLineColorLocation = 1;

constexpr std::string_view kLineVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aColor;
uniform mat4 uModelViewProjection;
uniform float uPointSize;
out vec3 vColor;
void main() {
  vColor = aColor;
  gl_Position = uModelViewProjection * vec4(aPosition, 1.0);
  gl_PointSize = uPointSize;
}
)";

constexpr std::string_view kLineFragment = R"(
in vec3 vColor;
uniform vec3 uTint;
uniform float uOpacity;
out vec4 fragColor;
void main() { fragColor = vec4(vColor * uTint, uOpacity); }
)";

}  // namespace

glm::vec3 srgbComponents(std::string_view hex) {
  // Reads two hex digits starting at `at`, which skips the '#' at index 0. For "#90877b" the pairs
  // are 0x90 = 144, 0x87 = 135 and 0x7b = 123, giving about 0.565, 0.529 and 0.482. A string that
  // ends too early makes substr or stoi throw.
  const auto component = [&](std::size_t at) {
    return static_cast<float>(std::stoi(std::string(hex.substr(at, 2)), nullptr, 16)) / 255.0f;
  };
  return {component(1), component(3), component(5)};
}

LineGeometry::LineGeometry(std::span<const float> positions, std::span<const float> colors)
    : vertexArray_(gl::makeVertexArray()),
      positions_(gl::makeBuffer()),
      colors_(gl::makeBuffer()),
      count_(static_cast<GLsizei>(positions.size() / 3)) {
  glBindVertexArray(vertexArray_.get());
  glBindBuffer(GL_ARRAY_BUFFER, positions_.get());
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(positions.size_bytes()), positions.data(),
               GL_STATIC_DRAW);
  glEnableVertexAttribArray(kLinePositionLocation);
  glVertexAttribPointer(kLinePositionLocation, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
  // Colours count only if they cover every vertex; a shorter array is ignored as a whole, so the
  // draw never reads past the buffer. Surplus colours are not uploaded.
  if (colors.size() >= positions.size()) {
    glBindBuffer(GL_ARRAY_BUFFER, colors_.get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(positions.size() * sizeof(float)), colors.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(kLineColorLocation);
    glVertexAttribPointer(kLineColorLocation, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
  } else {
    glDisableVertexAttribArray(kLineColorLocation);
    glVertexAttrib3f(kLineColorLocation, 1, 1, 1);
  }
  glBindVertexArray(0);
}

void LineGeometry::draw(GLenum mode) const {
  if (count_ == 0) return;
  glBindVertexArray(vertexArray_.get());
  glDrawArrays(mode, 0, count_);
  glBindVertexArray(0);
}

std::string LineProgram::build() { return program_.build({"stage lines", kLineVertex, kLineFragment, ""}); }

void LineProgram::draw(const LineGeometry& geometry, GLenum mode, const LineStyle& style,
                       const glm::mat4& viewProjection) {
  if (!program_.valid() || geometry.vertexCount() == 0) return;
  program_.use();
  program_.set("uModelViewProjection", viewProjection * style.model);
  program_.set("uPointSize", style.pointSize);
  program_.set("uTint", style.tint);
  program_.set("uOpacity", style.opacity);
  // A disabled colour array reads the current generic value, which other programs may have changed.
  glVertexAttrib3f(kLinePositionLocation + 1, 1, 1, 1);
  glEnable(GL_BLEND);
  // Colour mixes by opacity: at 0.25 the result is a quarter overlay and three quarters target.
  // The alpha factors zero and one leave the target's alpha as it was.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
  glDepthMask(GL_FALSE);
  if (style.depthTest) {
    glEnable(GL_DEPTH_TEST);
    // LEQUAL lets a line pass at exactly the depth of the surface it lies on, which LESS would
    // reject.
    glDepthFunc(GL_LEQUAL);
  } else {
    glDisable(GL_DEPTH_TEST);
  }
  glDisable(GL_CULL_FACE);
  // Without this switch desktop OpenGL ignores the gl_PointSize that the vertex shader writes.
  if (mode == GL_POINTS) glEnable(GL_PROGRAM_POINT_SIZE);
  geometry.draw(mode);
  if (mode == GL_POINTS) glDisable(GL_PROGRAM_POINT_SIZE);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
}

}  // namespace molvar
