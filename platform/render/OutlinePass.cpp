/*
 * Gathers the meshes under the scene's enabled outlines and draws them instanced with the rim
 * shader. collect() refills draws_ from scratch for each draw(), so nothing carries over between
 * frames. init() must have built the program first.
 */
#include "platform/render/OutlinePass.h"

#include <cstddef>

#include "platform/core/MeshFilter.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/GpuCache.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Outline.h"
#include "platform/render/Shaders.h"

namespace arc {

bool OutlinePass::init(std::string& error) {
  return program_.build(shaders::kOutlineVertex, shaders::kOutlineFragment, error);
}

void OutlinePass::collect(Scene& scene) {
  draws_.clear();
  for (Outline* outline : Outline::active()) {
    if (outline->scene() != &scene || outline->currentWidth() <= 0) continue;
    renderers_.clear();
    outline->node().getComponentsInChildren(renderers_);
    for (MeshRenderer* r : renderers_) {
      // Back faces drawn behind a see-through mesh would show through it, so these get no rim.
      if (!r->enabled() || r->transparent()) continue;
      auto* filter = r->getComponent<MeshFilter>();
      if (!filter || !filter->mesh || filter->mesh->indices.empty()) continue;
      // draws_ keeps the address of filter->mesh, so the filter must stay in place until draw() is
      // done. A renderer found under two outlines is added twice.
      draws_.add(filter->mesh,
                 {r->node().localToWorld(), outline->currentColor(), outline->currentWidth()});
    }
  }
}

int OutlinePass::draw(Scene& scene, const Camera& camera, GpuCache& cache) {
  collect(scene);
  if (draws_.empty()) return 0;
  program_.use();
  program_.set("uViewProjection", camera.viewProjection());
  program_.set("uCameraPosition", camera.node().position());
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);  // the projection mirrors the winding: these are the far faces
  // Starting at attribute 2, the matrix columns take 2 to 5, the colour 6 and the width 7.
  const int draws = draws_.draw(cache, {{offsetof(Instance, model), 4, 4},
                                        {offsetof(Instance, color), 4},
                                        {offsetof(Instance, width), 1}});
  // Culling is left off afterwards, while the depth test stays on.
  glDisable(GL_CULL_FACE);
  return draws;
}

}  // namespace arc
