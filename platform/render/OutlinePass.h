#pragma once
// Draws the rims of the scene's Outline components after the opaque meshes: each mesh under an
// outlined node again, pushed outward from its centre and with its near faces culled, so only
// the rim around the silhouette shows. Renderers that share a mesh are drawn as one instanced
// draw. Needs a current GL context.
#include <string>
#include <vector>

#include "platform/core/Mesh.h"
#include "platform/render/GlProgram.h"
#include "platform/render/InstancedMeshes.h"

namespace arc {

class Scene;
class Camera;
class GpuCache;
class MeshRenderer;

class OutlinePass {
 public:
  bool init(std::string& error);
  // Returns the number of draws made.
  int draw(Scene& scene, const Camera& camera, GpuCache& cache);

 private:
  struct Instance {
    Mat4 model;
    Color color;
    float width;
  };
  void collect(Scene& scene);

  GlProgram program_;
  InstancedMeshes<Instance> draws_;
  std::vector<MeshRenderer*> renderers_;  // reused every frame
};

}  // namespace arc
