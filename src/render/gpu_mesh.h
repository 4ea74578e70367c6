// A molvar::Mesh on the GPU: one vertex array with position, normal and texture coordinates, its index
// buffer and draw groups, and a per-instance transform stream for drawing many copies in one call.
#pragma once

#include <array>
#include <span>

#include <glm/mat4x4.hpp>

#include "fracture/mesh.h"
#include "render/gl_objects.h"

namespace molvar {

class GpuMesh {
 public:
  static constexpr GLuint kPositionAttribute = 0;
  static constexpr GLuint kNormalAttribute = 1;
  static constexpr GLuint kUvAttribute = 2;
  static constexpr GLuint kInstanceAttribute = 3;  // a mat4 takes four slots: 3 to 6

  explicit GpuMesh(const Mesh& mesh);

  // Draws `group` (0 outer surface, 1 cut faces) once per transform.
  void draw(int group, std::span<const glm::mat4> instances) const;
  bool hasGroup(int group) const { return groups_[static_cast<std::size_t>(group)].count > 0; }

 private:
  gl::VertexArray vertexArray_;
  gl::Buffer vertices_;
  gl::Buffer indices_;
  gl::Buffer instances_;
  std::array<DrawGroup, 2> groups_;
  mutable GLsizeiptr instanceCapacity_ = 0;
};

}  // namespace molvar
