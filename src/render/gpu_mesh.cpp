/*
 * Holds one indexed mesh on the GPU and draws a chosen group of its triangles once per matrix. The
 * constructor uploads vertices and indices and records the whole attribute layout in a vertex
 * array; draw() then only has to refresh the instance buffer and pick an index range.
 */
#include "render/gpu_mesh.h"

#include <cstddef>

namespace molvar {

GpuMesh::GpuMesh(const Mesh& mesh)
    : vertexArray_(gl::makeVertexArray()),
      vertices_(gl::makeBuffer()),
      indices_(gl::makeBuffer()),
      instances_(gl::makeBuffer()),
      groups_(mesh.groups) {
  glBindVertexArray(vertexArray_.get());
  glBindBuffer(GL_ARRAY_BUFFER, vertices_.get());
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(MeshVertex)),
               mesh.vertices.data(), GL_STATIC_DRAW);
  const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
  glEnableVertexAttribArray(kPositionAttribute);
  glVertexAttribPointer(kPositionAttribute, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(kNormalAttribute);
  glVertexAttribPointer(kNormalAttribute, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
  glEnableVertexAttribArray(kUvAttribute);
  glVertexAttribPointer(kUvAttribute, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(MeshVertex, uv)));

  // The vertex array itself remembers the index buffer, so this binding must happen while it is
  // bound and not be undone before it is unbound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_.get());
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
               mesh.indices.data(), GL_STATIC_DRAW);

  // The attributes refer to the buffer by name, so draw() can give it storage later, or replace
  // that storage, without repeating this layout.
  glBindBuffer(GL_ARRAY_BUFFER, instances_.get());
  for (GLuint column = 0; column < 4; ++column) {
    const GLuint attribute = kInstanceAttribute + column;
    glEnableVertexAttribArray(attribute);
    glVertexAttribPointer(attribute, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
                          reinterpret_cast<const void*>(sizeof(glm::vec4) * column));
    glVertexAttribDivisor(attribute, 1);
  }
  glBindVertexArray(0);
}

void GpuMesh::draw(int group, std::span<const glm::mat4> instances) const {
  // The index is not checked, so `group` must be a valid position in groups_.
  const DrawGroup& range = groups_[static_cast<std::size_t>(group)];
  if (range.count == 0 || instances.empty()) return;
  glBindVertexArray(vertexArray_.get());
  glBindBuffer(GL_ARRAY_BUFFER, instances_.get());
  const auto bytes = static_cast<GLsizeiptr>(instances.size_bytes());
  // The buffer grows but never shrinks. After a draw of 3 matrices (192 bytes), 2 matrices
  // overwrite the first 128 bytes, and 5 need 320, so the storage is replaced.
  if (bytes > instanceCapacity_) {
    glBufferData(GL_ARRAY_BUFFER, bytes, instances.data(), GL_STREAM_DRAW);
    instanceCapacity_ = bytes;
  } else {
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, instances.data());
  }
  // The range's start counts indices, but GL wants a byte offset: a start of 36 becomes 144.
  glDrawElementsInstanced(
      GL_TRIANGLES, static_cast<GLsizei>(range.count), GL_UNSIGNED_INT,
      reinterpret_cast<const void*>(static_cast<std::uintptr_t>(range.start) * sizeof(std::uint32_t)),
      static_cast<GLsizei>(instances.size()));
  glBindVertexArray(0);
}

}  // namespace molvar
