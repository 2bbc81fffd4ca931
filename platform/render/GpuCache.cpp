/*
 * Keeps GL copies of meshes, skinned meshes and images, keyed by object address, and uploads again
 * only when the source has changed. Each entry also holds a reference that can expire, which tells
 * a dead source from a new object at the same address. Skinned entries share the mesh upload, then
 * have their vertices overwritten with posed ones on every call. sweep() frees entries whose
 * source is gone, while the white texture and the stream buffer stay until destruction. The
 * destructor makes GL calls too, so the context must still be current then.
 */
#include "platform/render/GpuCache.h"

#include <algorithm>
#include <cstddef>

namespace arc {

// The attribute pointers refer to the buffer bound to GL_ARRAY_BUFFER and are stored in the bound
// vertex array, so callers bind both first.
void bindWorldVertexLayout() {
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(WorldVertex),
                        reinterpret_cast<void*>(offsetof(WorldVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(WorldVertex),
                        reinterpret_cast<void*>(offsetof(WorldVertex, color)));
}

GpuCache::~GpuCache() {
  for (auto* map : {&meshes_, &skins_})
    for (auto& [key, g] : *map) {
      glDeleteVertexArrays(1, &g.vao);
      glDeleteBuffers(1, &g.vbo);
      glDeleteBuffers(1, &g.ebo);
    }
  for (auto& [key, t] : textures_)
    glDeleteTextures(1, &t.id);
  if (white_) glDeleteTextures(1, &white_);
  if (streamVao_) glDeleteVertexArrays(1, &streamVao_);
  if (streamVbo_) glDeleteBuffers(1, &streamVbo_);
}

void GpuCache::upload(GpuMesh& g, const Mesh& m) {
  if (!g.vao) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ebo);
  }
  std::vector<WorldVertex>& vertices = uploadScratch_;
  vertices.resize(m.positions.size());
  // Vertices past the end of the colour array get the default Color, so a mesh may carry no
  // colours or too few.
  for (size_t i = 0; i < vertices.size(); ++i)
    vertices[i] = {m.positions[i], i < m.colors.size() ? m.colors[i] : Color{}};
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(WorldVertex)), vertices.data(),
               GL_STATIC_DRAW);
  bindWorldVertexLayout();
  // The index buffer binding is part of the vertex array's state, so it is made while g.vao is
  // bound and left in place when the array is unbound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(m.indices.size() * sizeof(uint32_t)),
               m.indices.data(), GL_STATIC_DRAW);
  glBindVertexArray(0);
  g.vertexCount = m.positions.size();
  g.indexCount = m.indices.size();
  g.version = m.version;
  g.bounds = boundingSphere(m);
}

const GpuMesh& GpuCache::mesh(const MeshPtr& mesh) {
  GpuMesh& g = meshes_[mesh.get()];
  // A new entry has an empty source, which counts as expired, so it uploads at once. The counts
  // catch a resize that left the version unchanged.
  bool stale = g.source.expired() || g.version != mesh->version ||
               g.vertexCount != mesh->positions.size() || g.indexCount != mesh->indices.size();
  if (stale) {
    upload(g, *mesh);
    g.source = mesh;
  }
  return g;
}

const GpuMesh& GpuCache::skin(const MeshPtr& mesh, const std::vector<WorldVertex>& posed) {
  GpuMesh& g = skins_[mesh.get()];
  bool stale = g.source.expired() || g.version != mesh->version ||
               g.vertexCount != mesh->positions.size() || g.indexCount != mesh->indices.size();
  if (stale) {
    upload(g, *mesh);
    g.source = mesh;
  }
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  // Clamped to the size upload() allocated, since writing past the end of a buffer is a GL error;
  // with fewer posed vertices the rest keep their earlier values.
  glBufferSubData(GL_ARRAY_BUFFER, 0,
                  GLsizeiptr(std::min(posed.size(), g.vertexCount) * sizeof(WorldVertex)),
                  posed.data());
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  return g;
}

GLuint GpuCache::texture(const ImagePtr& image) {
  if (!image) {
    if (!white_) {
      const uint8_t texel[4] = {255, 255, 255, 255};
      glGenTextures(1, &white_);
      glBindTexture(GL_TEXTURE_2D, white_);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
      // This texture has a single level, and GL's default minifying filter needs mipmaps, so the
      // filter must be set for it to be sampled.
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    return white_;
  }
  GpuTexture& t = textures_[image.get()];
  if (t.id && !t.source.expired() && t.version == image->version) return t.id;
  if (!t.id) glGenTextures(1, &t.id);
  glBindTexture(GL_TEXTURE_2D, t.id);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image->width, image->height, 0, GL_RGBA,
               GL_UNSIGNED_BYTE, image->rgba.data());
  // The minifying filter below reads the smaller levels, so they are rebuilt whenever level 0 is
  // replaced.
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  t.source = image;
  t.version = image->version;
  return t.id;
}

void GpuCache::sweep() {
  for (auto* map : {&meshes_, &skins_})
    for (auto it = map->begin(); it != map->end();) {
      if (it->second.source.expired()) {
        glDeleteVertexArrays(1, &it->second.vao);
        glDeleteBuffers(1, &it->second.vbo);
        glDeleteBuffers(1, &it->second.ebo);
        // Erasing invalidates the iterator, so the loop goes on from the one erase() returns.
        it = map->erase(it);
      } else {
        ++it;
      }
    }
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.source.expired()) {
      glDeleteTextures(1, &it->second.id);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

void GpuCache::drawStream(const std::vector<WorldVertex>& vertices) {
  if (vertices.empty()) return;
  if (!streamVao_) {
    glGenVertexArrays(1, &streamVao_);
    glGenBuffers(1, &streamVbo_);
    glBindVertexArray(streamVao_);
    glBindBuffer(GL_ARRAY_BUFFER, streamVbo_);
    bindWorldVertexLayout();
  }
  glBindVertexArray(streamVao_);
  glBindBuffer(GL_ARRAY_BUFFER, streamVbo_);
  size_t bytes = vertices.size() * sizeof(WorldVertex);
  // Grows to twice the need: 3000 bytes over a smaller capacity allocates 6000, and later streams
  // up to that size reuse the storage.
  if (bytes > streamCapacity_) {
    streamCapacity_ = bytes * 2;
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(streamCapacity_), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), vertices.data());
  glDrawArrays(GL_TRIANGLES, 0, GLsizei(vertices.size()));
  glBindVertexArray(0);
}

}  // namespace arc
