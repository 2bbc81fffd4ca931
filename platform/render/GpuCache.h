#pragma once
// GPU copies of meshes and images, made on first use and refreshed when the CPU object is
// replaced (a freed mesh whose address is reused is caught through its weak pointer).
#include <unordered_map>

#include <epoxy/gl.h>

#include "platform/core/Mesh.h"
#include "platform/render/Frustum.h"
#include "platform/render/Image.h"
#include "platform/render/Ribbons.h"

namespace arc {

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ebo = 0;
  std::weak_ptr<Mesh> source;
  size_t vertexCount = 0, indexCount = 0;
  uint32_t version = 0;
  Sphere bounds;  // around the mesh, in its own space
};

class GpuCache {
 public:
  ~GpuCache();
  const GpuMesh& mesh(const MeshPtr& mesh);
  // A skinned mesh's copy: indices kept, vertices replaced by this frame's posed ones.
  const GpuMesh& skin(const MeshPtr& mesh, const std::vector<WorldVertex>& posed);
  GLuint texture(const ImagePtr& image);  // a white texel for nullptr
  // Drops copies whose source is gone.
  void sweep();

  // A growing buffer for geometry rebuilt every frame (lines, skins, particles).
  void drawStream(const std::vector<WorldVertex>& vertices);

 private:
  struct GpuTexture {
    GLuint id = 0;
    std::weak_ptr<Image> source;
    uint32_t version = 0;
  };
  void upload(GpuMesh& g, const Mesh& m);
  std::unordered_map<const Mesh*, GpuMesh> meshes_, skins_;
  std::vector<WorldVertex> uploadScratch_;
  std::unordered_map<const Image*, GpuTexture> textures_;
  GLuint white_ = 0;
  GLuint streamVao_ = 0, streamVbo_ = 0;
  size_t streamCapacity_ = 0;
};

// Sets up attribute 0 (vec3 position) and 1 (vec4 colour) for WorldVertex data in the bound VBO.
void bindWorldVertexLayout();

}  // namespace arc
