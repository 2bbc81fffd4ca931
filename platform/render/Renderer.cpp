#include "platform/render/Renderer.h"

#include <algorithm>

#include "platform/core/MeshFilter.h"
#include "platform/render/Camera.h"
#include "platform/render/GlProgram.h"
#include "platform/render/GpuCache.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/OutlinePass.h"
#include "platform/render/ParticleBurst.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Shaders.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/TrailRenderer.h"

namespace arc {

struct Renderer::Gl {
  GlProgram world, sky, flat;
  GpuCache cache;
  OutlinePass outlines;
  GLuint emptyVao = 0, flatVao = 0, flatVbo = 0;
  size_t flatCapacity = 0;
  std::vector<WorldVertex> scratch;
  std::vector<Vec3> skinPositions, skinNormals;
  ~Gl() {
    if (emptyVao) glDeleteVertexArrays(1, &emptyVao);
    if (flatVao) glDeleteVertexArrays(1, &flatVao);
    if (flatVbo) glDeleteBuffers(1, &flatVbo);
  }
};

namespace {

Vec3 rgb(const Color& c) {
  return {c.r, c.g, c.b};
}

void setLighting(GlProgram& p, Scene& scene, const Camera& camera) {
  Light* light = scene.findFirst<Light>();
  if (light && !light->enabled()) light = nullptr;
  Vec3 dir = light ? light->direction() : normalizeSafe(Vec3(0.3f, -1.0f, 0.5f));
  Color c = light ? light->color : Color{1, 1, 1, 1};
  float k = light ? light->intensity : 0.8f;
  p.set("uLightDirection", dir);
  p.set("uLightColor", rgb(c) * k);
  p.set("uAmbient", light ? rgb(light->ambient) : Vec3(0.45f));
  p.set("uCameraPosition", camera.node().position());
}

}  // namespace

Renderer::Renderer() = default;
Renderer::~Renderer() = default;

std::vector<Renderer::OverlayPass>& Renderer::overlays() {
  static std::vector<OverlayPass> passes;
  return passes;
}

bool Renderer::init(std::string& error) {
  gl_ = std::make_unique<Gl>();
  if (!gl_->world.build(shaders::kWorldVertex, shaders::kWorldFragment, error) ||
      !gl_->sky.build(shaders::kSkyVertex, shaders::kSkyFragment, error) ||
      !gl_->flat.build(shaders::kFlatVertex, shaders::kFlatFragment, error) ||
      !gl_->outlines.init(error)) {
    gl_.reset();
    return false;
  }
  glGenVertexArrays(1, &gl_->emptyVao);
  ready_ = true;
  return true;
}

void Renderer::shutdown() {
  gl_.reset();
  ready_ = false;
}

void Renderer::render(Scene& scene, const Viewport& vp) {
  if (!ready_) return;
  stats_ = {};
  glViewport(vp.x, vp.y, vp.width, vp.height);
  glEnable(GL_SCISSOR_TEST);
  glScissor(vp.x, vp.y, vp.width, vp.height);
  std::vector<Camera*> cameras;
  for (Camera* c : scene.findAll<Camera>())
    if (c->enabled()) cameras.push_back(c);
  std::stable_sort(cameras.begin(), cameras.end(),
                   [](Camera* a, Camera* b) { return a->depth < b->depth; });
  if (cameras.empty()) {
    glClearColor(0.1f, 0.1f, 0.12f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  for (size_t i = 0; i < cameras.size(); ++i)
    drawCamera(scene, *cameras[i], i == 0);
  drawOverlay(scene, vp);
  glDisable(GL_SCISSOR_TEST);
  gl_->cache.sweep();
}

void Renderer::drawCamera(Scene& scene, Camera& camera, bool first) {
  if (first) {
    const Color& bg = camera.backgroundColor;
    glClearColor(bg.r, bg.g, bg.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (camera.clearWithSky) drawSky(camera);
  } else {
    glClear(GL_DEPTH_BUFFER_BIT);
  }
  drawMeshes(scene, camera);
  drawEffects(scene, camera);
}

void Renderer::drawSky(Camera& camera) {
  SkyLook s = RenderSettings::sky();
  GlProgram& p = gl_->sky;
  p.use();
  p.set("uInverseViewProjection", glm::inverse(camera.viewProjection()));
  p.set("uCameraPosition", camera.node().position());
  p.set("uTop", rgb(s.top));
  p.set("uHorizon", rgb(s.horizon));
  p.set("uGround", rgb(s.ground));
  p.set("uSun", rgb(s.sun));
  p.set("uRotation", s.rotationDegrees);
  p.set("uSunHeight", s.sunHeightDegrees);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glBindVertexArray(gl_->emptyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
}

void Renderer::drawMeshes(Scene& scene, Camera& camera) {
  GlProgram& p = gl_->world;
  p.use();
  p.set("uViewProjection", camera.viewProjection());
  setLighting(p, scene, camera);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_CULL_FACE);  // cut pieces and quads are seen from both sides

  struct Item {
    MeshRenderer* renderer;
    MeshPtr mesh;
    float depth;
  };
  std::vector<Item> opaque, transparent;
  Mat4 view = camera.viewMatrix();
  for (MeshRenderer* r : scene.findAll<MeshRenderer>()) {
    if (!r->enabled()) continue;
    auto* filter = r->getComponent<MeshFilter>();
    if (!filter || !filter->mesh || filter->mesh->indices.empty()) continue;
    float depth = transformPoint(view, r->node().position()).z;
    (r->transparent() ? transparent : opaque).push_back({r, filter->mesh, depth});
  }
  std::sort(transparent.begin(), transparent.end(),
            [](const Item& a, const Item& b) { return a.depth > b.depth; });

  auto draw = [&](const Item& item) {
    const GpuMesh& g = gl_->cache.mesh(item.mesh);
    p.set("uModel", item.renderer->node().localToWorld());
    p.set("uLit", item.renderer->lit ? 1 : 0);
    p.set("uVertexColors", item.renderer->vertexColors && !item.mesh->colors.empty() ? 1 : 0);
    glBindVertexArray(g.vao);
    const auto& subs = item.mesh->submeshes;
    size_t n = subs.empty() ? 1 : subs.size();
    for (size_t s = 0; s < n; ++s) {
      uint32_t first = subs.empty() ? 0 : subs[s].first;
      uint32_t count = subs.empty() ? uint32_t(g.indexCount) : subs[s].count;
      if (first + count > g.indexCount) continue;
      p.set("uColor", item.renderer->submeshColor(s));
      glDrawElements(GL_TRIANGLES, GLsizei(count), GL_UNSIGNED_INT,
                     reinterpret_cast<void*>(size_t(first) * sizeof(uint32_t)));
    }
    glBindVertexArray(0);
    ++stats_.meshes;
  };
  glDisable(GL_BLEND);
  for (const Item& item : opaque)
    draw(item);

  // Skins are posed on the CPU each frame and drawn through the stream buffer.
  p.set("uModel", Mat4(1));
  for (SkinnedMeshRenderer* s : scene.findAll<SkinnedMeshRenderer>()) {
    if (!s->enabled() || !s->mesh) continue;
    s->skin(gl_->skinPositions, gl_->skinNormals);
    const Mesh& m = *s->mesh;
    const auto& subs = m.submeshes;
    size_t n = subs.empty() ? 1 : subs.size();
    bool blend = s->alpha * s->color.a < 0.999f;
    if (blend) glEnable(GL_BLEND), glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    p.set("uLit", 1);
    p.set("uVertexColors", s->vertexColors && !m.colors.empty() ? 1 : 0);
    for (size_t sub = 0; sub < n; ++sub) {
      uint32_t first = subs.empty() ? 0 : subs[sub].first;
      uint32_t count = subs.empty() ? uint32_t(m.indices.size()) : subs[sub].count;
      gl_->scratch.clear();
      for (uint32_t i = first; i < first + count && i < m.indices.size(); ++i) {
        uint32_t v = m.indices[i];
        if (v >= gl_->skinPositions.size()) continue;
        gl_->scratch.push_back(
            {gl_->skinPositions[v], v < m.colors.size() ? m.colors[v] : Color{}});
      }
      p.set("uColor", s->submeshColor(sub));
      gl_->cache.drawStream(gl_->scratch);
    }
    glDisable(GL_BLEND);
    ++stats_.meshes;
  }

  stats_.meshes += gl_->outlines.draw(scene, camera, gl_->cache);
  p.use();
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  for (const Item& item : transparent)
    draw(item);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

void Renderer::drawEffects(Scene& scene, Camera& camera) {
  std::vector<WorldVertex>& v = gl_->scratch;
  v.clear();
  Vec3 eye = camera.node().position();
  std::vector<Vec3> points;
  for (LineRenderer* line : scene.findAll<LineRenderer>()) {
    if (!line->enabled()) continue;
    line->worldPoints(points);
    appendRibbon(
        points, [line](float t) { return line->widthAt(t); },
        [line](float t) { return line->colorAt(t); }, eye, v);
  }
  for (TrailRenderer* trail : scene.findAll<TrailRenderer>()) {
    if (!trail->enabled()) continue;
    // Newest point first, so the fraction along the strip is the age.
    points.clear();
    std::vector<float> ages;
    for (auto it = trail->points().rbegin(); it != trail->points().rend(); ++it) {
      points.push_back(it->position);
      ages.push_back(trail->ageFraction(*it));
    }
    auto ageAt = [&ages](float t) { return ages[size_t(t * float(ages.size() - 1) + 0.5f)]; };
    appendRibbon(
        points, [&](float t) { return lerp(trail->width, trail->endWidth, ageAt(t)); },
        [&](float t) {
          Color c = trail->color;
          c.a *= 1 - ageAt(t);
          return c;
        },
        eye, v);
  }
  Vec3 right = camera.node().right(), up = camera.node().up();
  for (ParticleBurst* burst : scene.findAll<ParticleBurst>())
    if (burst->enabled()) burst->appendVertices(right, up, eye, v);
  if (v.empty()) return;
  GlProgram& p = gl_->world;
  p.use();
  p.set("uModel", Mat4(1));
  p.set("uLit", 0);
  p.set("uVertexColors", 1);
  p.set("uColor", Color{1, 1, 1, 1});
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  gl_->cache.drawStream(v);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  stats_.worldTriangles += int(v.size() / 3);
}

void Renderer::drawOverlay(Scene& scene, const Viewport& vp) {
  overlay_.clear();
  Vec2 screen{float(vp.width), float(vp.height)};
  for (auto& pass : overlays())
    pass(scene, overlay_, screen);
  if (overlay_.empty()) return;
  Gl& g = *gl_;
  if (!g.flatVao) {
    glGenVertexArrays(1, &g.flatVao);
    glGenBuffers(1, &g.flatVbo);
    glBindVertexArray(g.flatVao);
    glBindBuffer(GL_ARRAY_BUFFER, g.flatVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D),
                          reinterpret_cast<void*>(offsetof(Vertex2D, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D),
                          reinterpret_cast<void*>(offsetof(Vertex2D, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex2D),
                          reinterpret_cast<void*>(offsetof(Vertex2D, color)));
  }
  glBindVertexArray(g.flatVao);
  glBindBuffer(GL_ARRAY_BUFFER, g.flatVbo);
  const auto& verts = overlay_.vertices();
  size_t bytes = verts.size() * sizeof(Vertex2D);
  if (bytes > g.flatCapacity) {
    g.flatCapacity = bytes * 2;
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(g.flatCapacity), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), verts.data());
  g.flat.use();
  g.flat.set("uScreen", screen);
  g.flat.set("uTexture", 0);
  glActiveTexture(GL_TEXTURE0);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  for (const DrawList2D::Batch& b : overlay_.batches()) {
    glBindTexture(GL_TEXTURE_2D, g.cache.texture(b.texture));
    glDrawArrays(GL_TRIANGLES, GLint(b.first), GLsizei(b.count));
  }
  glDisable(GL_BLEND);
  glBindVertexArray(0);
  stats_.overlayTriangles = int(verts.size() / 3);
}

}  // namespace arc
