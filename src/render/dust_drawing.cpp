/*
 * Keeps fixed-size GL buffers for puffs and chips, copies the live values into the front of them,
 * and draws them in at most two calls. build() compiles both programs and then lays out the two
 * vertex arrays; upload() refreshes the buffers, the two counts and the viewport; draw() works
 * from that stored state and never sees the particles. So build() has to come before upload(), and
 * draw() shows whatever the last upload() left. The opaque chips go first, so their depth is in
 * place when the puffs are blended over the scene.
 */
#include "render/dust_drawing.h"

#include <array>

#include <glm/geometric.hpp>

#include "render/dust/dust_shaders.h"

namespace molvar {
namespace {

glm::vec3 toVec3(const LinearColor& c) { return {c.r, c.g, c.b}; }

// A buffer sized for a whole pool once; frames rewrite its live prefix.
void allocate(const gl::Buffer& buffer, std::size_t floats) {
  // Leaves the buffer bound to GL_ARRAY_BUFFER, and the layout code relies on that:
  // glVertexAttribPointer records whichever buffer is bound there when it is called.
  glBindBuffer(GL_ARRAY_BUFFER, buffer.get());
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(floats * sizeof(float)), nullptr, GL_DYNAMIC_DRAW);
}

void rewrite(const gl::Buffer& buffer, const std::vector<float>& values, std::size_t floats) {
  // With an empty pool the old contents stay, but the matching draw count is 0, so they are not
  // read. Otherwise `floats` must fit both the vector and the size given to allocate(), since
  // glBufferSubData cannot grow a buffer.
  if (floats == 0) return;
  glBindBuffer(GL_ARRAY_BUFFER, buffer.get());
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(floats * sizeof(float)), values.data());
}

}  // namespace

std::string DustDrawing::build() {
  if (std::string error = dustProgram_.build({"dust", shaders::kDustVertex, shaders::kDustFragment, ""});
      !error.empty()) {
    return error;
  }
  if (std::string error = chipProgram_.build({"chips", shaders::kChipVertex, shaders::kChipFragment, ""});
      !error.empty()) {
    return error;
  }
  buildPoints();
  buildChips();
  return {};
}

void DustDrawing::buildPoints() {
  pointArray_ = gl::makeVertexArray();
  glBindVertexArray(pointArray_.get());
  // Each attribute has its own tightly packed buffer, hence the zero stride and offset below. The
  // order here fixes the pointBuffers_ index that upload() writes to, so change both together.
  const std::array<std::pair<int, int>, 5> layout{{{kDustPositionLocation, 3},
                                                   {kDustTintLocation, 3},
                                                   {kDustExtentLocation, 1},
                                                   {kDustSeedLocation, 1},
                                                   {kDustOpacityLocation, 1}}};
  for (std::size_t i = 0; i < layout.size(); ++i) {
    pointBuffers_[i] = gl::makeBuffer();
    const auto [location, width] = layout[i];
    allocate(pointBuffers_[i], kDustCapacity * static_cast<std::size_t>(width));
    glEnableVertexAttribArray(static_cast<GLuint>(location));
    glVertexAttribPointer(static_cast<GLuint>(location), width, GL_FLOAT, GL_FALSE, 0, nullptr);
  }
  glBindVertexArray(0);
}

void DustDrawing::buildChips() {
  chipArray_ = gl::makeVertexArray();
  glBindVertexArray(chipArray_.get());
  chipVertices_ = gl::makeBuffer();
  glBindBuffer(GL_ARRAY_BUFFER, chipVertices_.get());
  const auto& mesh = chipTetrahedron();
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(mesh)), mesh.data(), GL_STATIC_DRAW);
  // Position and normal are interleaved: 6 floats make a 24-byte stride, and the normal starts 12
  // bytes in.
  const auto stride = static_cast<GLsizei>(kChipVertexFloats * sizeof(float));
  glEnableVertexAttribArray(kChipPositionLocation);
  glVertexAttribPointer(kChipPositionLocation, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(kChipNormalLocation);
  glVertexAttribPointer(kChipNormalLocation, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(3 * sizeof(float)));
  chipTransforms_ = gl::makeBuffer();
  allocate(chipTransforms_, kChipCapacity * 16);
  // A mat4 attribute takes four consecutive vec4 locations. Each matrix is 64 bytes, so columns 0
  // to 3 start at bytes 0, 16, 32 and 48. Without the divisor of 1, the columns would advance per
  // vertex instead of per chip.
  for (GLuint column = 0; column < 4; ++column) {
    const GLuint attribute = kChipModelLocation + column;
    glEnableVertexAttribArray(attribute);
    glVertexAttribPointer(attribute, 4, GL_FLOAT, GL_FALSE, 16 * sizeof(float),
                          reinterpret_cast<const void*>(4 * sizeof(float) * column));
    glVertexAttribDivisor(attribute, 1);
  }
  chipColors_ = gl::makeBuffer();
  allocate(chipColors_, kChipCapacity * 3);
  glEnableVertexAttribArray(kChipColorLocation);
  glVertexAttribPointer(kChipColorLocation, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
  glVertexAttribDivisor(kChipColorLocation, 1);
  glBindVertexArray(0);
}

void DustDrawing::release() {
  dustProgram_ = ShaderProgram();
  chipProgram_ = ShaderProgram();
  pointArray_ = {};
  for (auto& buffer : pointBuffers_) buffer = {};
  chipArray_ = {};
  chipVertices_ = {};
  chipTransforms_ = {};
  chipColors_ = {};
  // With the counts cleared, draw() issues nothing after a rebuild until upload() has filled the
  // new buffers.
  points_ = 0;
  chips_ = 0;
}

void DustDrawing::upload(const DustParticles& particles) {
  if (!built()) return;
  // Counts are in particles, while rewrite() takes floats: 10 points send 30 position floats but
  // 10 sizes, and 10 chips send 160 transform floats.
  const std::size_t points = particles.pointCount();
  const DustPointArrays& arrays = particles.points();
  rewrite(pointBuffers_[0], arrays.positions, points * 3);
  rewrite(pointBuffers_[1], arrays.colors, points * 3);
  rewrite(pointBuffers_[2], arrays.sizes, points);
  rewrite(pointBuffers_[3], arrays.seeds, points);
  rewrite(pointBuffers_[4], arrays.opacity, points);
  const std::size_t chips = particles.instanceCount();
  rewrite(chipTransforms_, particles.instances().transforms, chips * 16);
  rewrite(chipColors_, particles.instances().colors, chips * 3);
  points_ = static_cast<GLsizei>(points);
  chips_ = static_cast<GLsizei>(chips);
  viewport_ = particles.viewport();
}

int DustDrawing::draw(const PassContext& context, const FrameLighting& lighting) {
  if (!built()) return 0;
  int draws = 0;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  if (chips_ > 0) {
    const StageLights& l = lighting.lights;
    chipProgram_.use();
    chipProgram_.set("uViewProjection", context.projection * context.view);
    chipProgram_.set("uCameraPosition", glm::vec3(context.eye));
    chipProgram_.set("uRoughness", static_cast<float>(kChipRoughness));
    // The light's position, seen from the origin, becomes a unit direction towards it: (0, 3, 4)
    // gives (0, 0.6, 0.8). A position at the origin has no direction to normalize.
    chipProgram_.set("uKeyDirection", glm::normalize(glm::vec3(l.keyPosition)));
    chipProgram_.set("uKeyColor", toVec3(l.keyColor) * static_cast<float>(l.keyIntensity));
    chipProgram_.set("uBounceDirection", glm::normalize(glm::vec3(l.bouncePosition)));
    chipProgram_.set("uBounceColor", toVec3(l.bounceColor) * static_cast<float>(l.bounceIntensity));
    chipProgram_.set("uHemiSky", toVec3(l.fillSky) * static_cast<float>(l.fillIntensity));
    chipProgram_.set("uHemiGround", toVec3(l.fillGround) * static_cast<float>(l.fillIntensity));
    // The renderer keeps its irradiance map to itself; chips are a few pixels, lit well enough without it.
    chipProgram_.set("uIblOn", 0);
    chipProgram_.set("uIblIntensity", 0.0f);
    chipProgram_.set("uFogDensity", static_cast<float>(lighting.fogDensity));
    // The chip shader's alpha carries fog, not opacity, so blending must be off or fogged chips
    // would turn see-through.
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glBindVertexArray(chipArray_.get());
    glDrawArraysInstanced(GL_TRIANGLES, 0, static_cast<GLsizei>(kChipVertexCount), chips_);
    glDisable(GL_CULL_FACE);
    ++draws;
  }
  if (points_ > 0) {
    dustProgram_.use();
    dustProgram_.set("uView", context.view);
    dustProgram_.set("uProjection", context.projection);
    dustProgram_.set("uViewport", viewport_);
    dustProgram_.set("uLightTint", toVec3(dustLightTint()));
    glEnable(GL_PROGRAM_POINT_SIZE);
    glEnable(GL_BLEND);
    // Colour mixes by the sprite's alpha, while the zero and one factors keep the target's own
    // alpha. A sprite alpha of 0.25 gives a quarter sprite and three quarters scene, and a stored
    // alpha of 0.8 stays 0.8.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    // Puffs are tested against scene depth but do not write it, so overlapping sprites do not cut
    // each other out.
    glDepthMask(GL_FALSE);
    glBindVertexArray(pointArray_.get());
    glDrawArrays(GL_POINTS, 0, points_);
    glDisable(GL_PROGRAM_POINT_SIZE);
    ++draws;
  }
  glBindVertexArray(0);
  // The depth mask also governs glClear, so leaving it off would stop a later depth clear from
  // working.
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
  return draws;
}

}  // namespace molvar
