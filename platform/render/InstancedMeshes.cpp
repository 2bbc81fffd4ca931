/*
 * Keeps per-instance records in one growing GL buffer and draws a mesh many times from them.
 * upload() must come before draw(), which attaches the records to the mesh's own vertex array.
 */
#include "platform/render/InstancedMeshes.h"

#include "platform/render/GpuCache.h"

namespace arc {
namespace {

constexpr GLuint kFirstInstanceAttribute = 2;  // after the mesh's position and colour

}  // namespace

InstanceBuffer::~InstanceBuffer() {
  if (vbo_) glDeleteBuffers(1, &vbo_);
}

void InstanceBuffer::upload(const void* records, size_t bytes) {
  if (!vbo_) glGenBuffers(1, &vbo_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  if (bytes > capacity_) {
    // Doubling spares reallocations: 100 bytes reserve 200, so a later 150 fits.
    capacity_ = bytes * 2;
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(capacity_), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), records);
}

void InstanceBuffer::draw(GpuCache& cache, const MeshPtr& mesh, size_t first, size_t count,
                          size_t stride, InstanceLayout layout) {
  const GpuMesh& g = cache.mesh(mesh);
  glBindVertexArray(g.vao);
  // The mesh's vertex array points at records first.. of this buffer.
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // GL 3.3 has no base-instance draw, so the first record is chosen by shifting the pointers.
  const size_t base = first * stride;
  GLuint at = kFirstInstanceAttribute;
  for (const InstanceAttribute& field : layout)
    for (GLint c = 0; c < field.columns; ++c, ++at) {
      // With stride 84 and first 2, column 1 of a 4 × 4 matrix at offset 0 starts at 168 + 0 + 16
      // = 184.
      const size_t offset =
          base + field.offset + size_t(c) * size_t(field.components) * sizeof(float);
      glEnableVertexAttribArray(at);
      glVertexAttribPointer(at, field.components, GL_FLOAT, GL_FALSE, GLsizei(stride),
                            reinterpret_cast<void*>(offset));
      glVertexAttribDivisor(at, 1);
    }
  glDrawElementsInstanced(GL_TRIANGLES, GLsizei(g.indexCount), GL_UNSIGNED_INT, nullptr,
                          GLsizei(count));
}

}  // namespace arc
