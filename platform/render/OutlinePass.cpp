#include "platform/render/OutlinePass.h"

#include "platform/core/MeshFilter.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/GpuCache.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Outline.h"

namespace arc {
namespace {

// Vertices move away from the mesh's origin by a share of their distance to the camera.
constexpr const char* kOutlineVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform vec3 uCameraPosition;
uniform float uWidth;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vec3 centre = uModel[3].xyz;
  vec3 out_ = world.xyz - centre;
  float len = length(out_);
  if (len > 1e-5) world.xyz += out_ / len * uWidth * distance(uCameraPosition, world.xyz);
  gl_Position = uViewProjection * world;
}
)";

constexpr const char* kOutlineFragment = R"(#version 330 core
uniform vec4 uColor;
out vec4 fragColor;
void main() { fragColor = uColor; }
)";

}  // namespace

bool OutlinePass::init(std::string& error) {
  return program_.build(kOutlineVertex, kOutlineFragment, error);
}

int OutlinePass::draw(Scene& scene, const Camera& camera, GpuCache& cache) {
  int drawn = 0;
  bool begun = false;
  for (Outline* outline : scene.findAll<Outline>()) {
    if (!outline->enabled() || outline->currentWidth() <= 0) continue;
    if (!begun) {
      program_.use();
      program_.set("uViewProjection", camera.viewProjection());
      program_.set("uCameraPosition", camera.node().position());
      glEnable(GL_DEPTH_TEST);
      glEnable(GL_CULL_FACE);
      glCullFace(GL_BACK);  // the projection mirrors the winding: these are the far faces
      begun = true;
    }
    program_.set("uColor", outline->currentColor());
    program_.set("uWidth", outline->currentWidth());
    renderers_.clear();
    outline->node().getComponentsInChildren(renderers_);
    for (MeshRenderer* r : renderers_) {
      if (!r->enabled() || r->transparent()) continue;
      auto* filter = r->getComponent<MeshFilter>();
      if (!filter || !filter->mesh || filter->mesh->indices.empty()) continue;
      const GpuMesh& g = cache.mesh(filter->mesh);
      program_.set("uModel", r->node().localToWorld());
      glBindVertexArray(g.vao);
      glDrawElements(GL_TRIANGLES, GLsizei(g.indexCount), GL_UNSIGNED_INT, nullptr);
      ++drawn;
    }
  }
  if (begun) {
    glBindVertexArray(0);
    glDisable(GL_CULL_FACE);
  }
  return drawn;
}

}  // namespace arc
