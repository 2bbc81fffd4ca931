#pragma once
// Draws the rims of the scene's Outline components after the opaque meshes: each mesh under an
// outlined node again, pushed outward from its centre and with its front faces culled, so only
// the rim around the silhouette shows. Needs a current GL context.
#include <string>
#include <vector>

#include "platform/render/GlProgram.h"

namespace arc {

class Scene;
class Camera;
class GpuCache;
class MeshRenderer;

class OutlinePass {
 public:
  bool init(std::string& error);
  // Returns the number of meshes drawn.
  int draw(Scene& scene, const Camera& camera, GpuCache& cache);

 private:
  GlProgram program_;
  std::vector<MeshRenderer*> renderers_;  // reused every frame
};

}  // namespace arc
