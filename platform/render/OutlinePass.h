#pragma once
// Draws the rims of the scene's Outline components after the opaque meshes: each mesh under an
// outlined node again, pushed outward from its centre and with its near faces culled, so only
// the rim around the silhouette shows. Renderers that share a mesh (the primitives characters
// are built from) are drawn as one instanced draw, since a software rasteriser pays dearly per
// draw. Needs a current GL context.
#include <string>
#include <vector>

#include "platform/core/Mesh.h"
#include "platform/render/GlProgram.h"

namespace arc {

class Scene;
class Camera;
class GpuCache;
class MeshRenderer;

class OutlinePass {
 public:
  OutlinePass() = default;
  ~OutlinePass();
  OutlinePass(const OutlinePass&) = delete;
  OutlinePass& operator=(const OutlinePass&) = delete;

  bool init(std::string& error);
  // Returns the number of draws made.
  int draw(Scene& scene, const Camera& camera, GpuCache& cache);

 private:
  struct Instance {
    Mat4 model;
    Color color;
    float width;
  };
  struct Item {
    const Mesh* key;
    const MeshPtr* mesh;
    Instance instance;
  };
  void collect(Scene& scene);
  void uploadInstances();
  void bindInstances(size_t first);

  GlProgram program_;
  GLuint instanceVbo_ = 0;
  size_t instanceCapacity_ = 0;
  // Reused every frame.
  std::vector<MeshRenderer*> renderers_;
  std::vector<Item> items_;
  std::vector<Instance> instances_;
};

}  // namespace arc
