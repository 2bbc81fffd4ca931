#include "platform/render/OutlinePass.h"

#include <algorithm>
#include <cstddef>

#include "platform/core/MeshFilter.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/GpuCache.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Outline.h"

namespace arc {
namespace {

// One instance per outlined mesh: its placement, rim colour and width. Vertices move away from
// the mesh's origin by the width times their distance to the camera.
constexpr const char* kOutlineVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
layout(location = 6) in vec4 iColor;
layout(location = 7) in float iWidth;
uniform mat4 uViewProjection;
uniform vec3 uCameraPosition;
out vec4 vColor;
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  vec3 away = world.xyz - iModel3.xyz;
  float len = length(away);
  if (len > 1e-5) world.xyz += away / len * iWidth * distance(uCameraPosition, world.xyz);
  vColor = iColor;
  gl_Position = uViewProjection * world;
}
)";

constexpr const char* kOutlineFragment = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

constexpr GLuint kFirstInstanceAttribute = 2;

}  // namespace

OutlinePass::~OutlinePass() {
  if (instanceVbo_) glDeleteBuffers(1, &instanceVbo_);
}

bool OutlinePass::init(std::string& error) {
  return program_.build(kOutlineVertex, kOutlineFragment, error);
}

void OutlinePass::collect(Scene& scene) {
  items_.clear();
  for (Outline* outline : Outline::active()) {
    if (outline->scene() != &scene || outline->currentWidth() <= 0) continue;
    renderers_.clear();
    outline->node().getComponentsInChildren(renderers_);
    for (MeshRenderer* r : renderers_) {
      if (!r->enabled() || r->transparent()) continue;
      auto* filter = r->getComponent<MeshFilter>();
      if (!filter || !filter->mesh || filter->mesh->indices.empty()) continue;
      items_.push_back(
          {filter->mesh.get(),
           &filter->mesh,
           {r->node().localToWorld(), outline->currentColor(), outline->currentWidth()}});
    }
  }
  // Meshes shared by many renderers (the primitives) become one instanced draw each.
  std::stable_sort(items_.begin(), items_.end(),
                   [](const Item& a, const Item& b) { return a.key < b.key; });
  instances_.clear();
  for (const Item& item : items_)
    instances_.push_back(item.instance);
}

void OutlinePass::uploadInstances() {
  if (!instanceVbo_) glGenBuffers(1, &instanceVbo_);
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  size_t bytes = instances_.size() * sizeof(Instance);
  if (bytes > instanceCapacity_) {
    instanceCapacity_ = bytes * 2;
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceCapacity_), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), instances_.data());
}

// Points the mesh's vertex array at instances first.. of the instance buffer.
void OutlinePass::bindInstances(size_t first) {
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  const size_t base = first * sizeof(Instance);
  for (GLuint c = 0; c < 4; ++c) {
    GLuint at = kFirstInstanceAttribute + c;
    glEnableVertexAttribArray(at);
    glVertexAttribPointer(
        at, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
        reinterpret_cast<void*>(base + offsetof(Instance, model) + c * sizeof(Vec4)));
    glVertexAttribDivisor(at, 1);
  }
  GLuint colour = kFirstInstanceAttribute + 4, width = kFirstInstanceAttribute + 5;
  glEnableVertexAttribArray(colour);
  glVertexAttribPointer(colour, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                        reinterpret_cast<void*>(base + offsetof(Instance, color)));
  glVertexAttribDivisor(colour, 1);
  glEnableVertexAttribArray(width);
  glVertexAttribPointer(width, 1, GL_FLOAT, GL_FALSE, sizeof(Instance),
                        reinterpret_cast<void*>(base + offsetof(Instance, width)));
  glVertexAttribDivisor(width, 1);
}

int OutlinePass::draw(Scene& scene, const Camera& camera, GpuCache& cache) {
  collect(scene);
  if (items_.empty()) return 0;
  uploadInstances();
  program_.use();
  program_.set("uViewProjection", camera.viewProjection());
  program_.set("uCameraPosition", camera.node().position());
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);  // the projection mirrors the winding: these are the far faces
  int draws = 0;
  for (size_t first = 0; first < items_.size();) {
    size_t end = first + 1;
    while (end < items_.size() && items_[end].key == items_[first].key)
      ++end;
    const GpuMesh& g = cache.mesh(*items_[first].mesh);
    glBindVertexArray(g.vao);
    bindInstances(first);
    glDrawElementsInstanced(GL_TRIANGLES, GLsizei(g.indexCount), GL_UNSIGNED_INT, nullptr,
                            GLsizei(end - first));
    ++draws;
    first = end;
  }
  glBindVertexArray(0);
  glDisable(GL_CULL_FACE);
  return draws;
}

}  // namespace arc
