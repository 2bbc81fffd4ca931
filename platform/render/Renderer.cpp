/*
 * Turns a scene's registered drawables into OpenGL draws, one camera after another, and then lays
 * the 2D overlay on top. init() must succeed before render() does anything. The GL objects, the
 * mesh cache and the reused scratch buffers live in Gl, and the passes share them, so a pass may
 * rely on scratch contents only until the next one fills them. Passes also hand GL state on to
 * each other: one that turns off depth writes turns them back on before it ends.
 */
#include "platform/render/Renderer.h"

#include <algorithm>

#include "platform/core/MeshFilter.h"
#include "platform/render/Camera.h"
#include "platform/render/Frustum.h"
#include "platform/render/GlProgram.h"
#include "platform/render/GpuCache.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/OutlinePass.h"
#include "platform/render/ParticleBurst.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Shaders.h"
#include "platform/render/ShadowMap.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/TrailRenderer.h"

namespace arc {

// One mesh draw of the frame: a renderer's mesh or a merged chunk (renderer null).
struct Renderer::Item {
  // Borrowed pointers, valid only while the camera that collected them is being drawn. The cache
  // entry behind gpu must keep its address while further meshes are looked up.
  MeshRenderer* renderer;
  const Mesh* mesh;
  const GpuMesh* gpu;
  float depth;  // along the camera's forward axis
  bool lit, vertexColors;
};

// Everything that needs the GL context, kept out of the header. Destroying it deletes GL objects,
// so the context must be current then.
struct Renderer::Gl {
  GlProgram world, sky, flat;
  GpuCache cache;
  OutlinePass outlines;
  ShadowMap shadows;
  // The core profile refuses to draw without a bound vertex array, so the sky, which has no vertex
  // data, binds the empty one.
  GLuint emptyVao = 0, flatVao = 0, flatVbo = 0;
  // Size in bytes of the storage behind flatVbo, not of what the last frame used.
  size_t flatCapacity = 0;
  // Kept between frames so that drawing does not allocate once they have grown.
  std::vector<WorldVertex> scratch;
  std::vector<Vec3> skinPositions, skinNormals, points;
  std::vector<float> ages;
  std::vector<Camera*> cameras;
  std::vector<Item> opaque, transparent;
  SkinScratch skinScratch;
  // Shader state last set, so runs of alike draws set it once.
  int lit = -1, vertexColors = -1;
  // A handle is still 0 if init() failed early or no overlay was ever drawn.
  ~Gl() {
    if (emptyVao) glDeleteVertexArrays(1, &emptyVao);
    if (flatVao) glDeleteVertexArrays(1, &flatVao);
    if (flatVbo) glDeleteBuffers(1, &flatVbo);
  }
};

namespace {

// Only the light that has been enabled longest counts. Without one, a fixed slanting white light
// at 0.8 with 0.45 ambient keeps the scene readable.
void setLighting(GlProgram& p, const RenderRegistry& registry, const Camera& camera) {
  Light* light = registry.lights().empty() ? nullptr : registry.lights().front();
  Vec3 dir = light ? light->direction() : normalizeSafe(Vec3(0.3f, -1.0f, 0.5f));
  Color c = light ? light->color : Color{1, 1, 1, 1};
  float k = light ? light->intensity : 0.8f;
  p.set("uLightDirection", dir);
  p.set("uLightColor", rgb(c) * k);
  p.set("uAmbient", light ? rgb(light->ambient) : Vec3(0.45f));
  p.set("uCameraPosition", camera.node().position());
}

}  // namespace

// Defined here because the unique_ptr member needs the complete Gl to destroy it, and the header
// only declares that type.
Renderer::Renderer() = default;
Renderer::~Renderer() = default;

// One list for the whole process, shared by every Renderer and built on the first call, so passes
// can be added before a renderer exists.
std::vector<Renderer::OverlayPass>& Renderer::overlays() {
  static std::vector<OverlayPass> passes;
  return passes;
}

// The first failing build stops the chain with its reason in error, and the reset frees whatever
// was already built.
bool Renderer::init(std::string& error) {
  gl_ = std::make_unique<Gl>();
  if (!gl_->world.build(shaders::kWorldVertex, shaders::kWorldGeometry, shaders::kWorldFragment,
                        error) ||
      !gl_->sky.build(shaders::kSkyVertex, shaders::kSkyFragment, error) ||
      !gl_->flat.build(shaders::kFlatVertex, shaders::kFlatFragment, error) ||
      !gl_->outlines.init(error) || !gl_->shadows.init(error)) {
    gl_.reset();
    return false;
  }
  glGenVertexArrays(1, &gl_->emptyVao);
  ready_ = true;
  return true;
}

// Afterwards render() returns at once until init() succeeds again. A second call does nothing.
void Renderer::shutdown() {
  gl_.reset();
  ready_ = false;
}

void Renderer::render(Scene& scene, const Viewport& vp) {
  if (!ready_) return;
  stats_ = {};
  glViewport(vp.x, vp.y, vp.width, vp.height);
  // glClear ignores the viewport but obeys the scissor box, so without this the clears would wipe
  // the whole framebuffer.
  glEnable(GL_SCISSOR_TEST);
  glScissor(vp.x, vp.y, vp.width, vp.height);
  RenderRegistry& registry = scene.system<RenderRegistry>();
  // Must come before any camera is drawn: collectMeshes leaves out the renderers that are batched
  // and draws the chunks in their place.
  registry.staticBatches().update(registry.meshes());
  std::vector<Camera*>& cameras = gl_->cameras;
  // Sorts a copy, since the registry's own list has to stay in enable order. The stable sort keeps
  // that order between cameras of equal depth.
  cameras.assign(registry.cameras().begin(), registry.cameras().end());
  std::stable_sort(cameras.begin(), cameras.end(),
                   [](Camera* a, Camera* b) { return a->depth < b->depth; });
  if (cameras.empty()) {
    glClearColor(0.1f, 0.1f, 0.12f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  for (size_t i = 0; i < cameras.size(); ++i)
    drawCamera(scene, registry, *cameras[i], i == 0);
  drawOverlay(scene, vp);
  glDisable(GL_SCISSOR_TEST);
  // Comes last because the items and draws above borrow entries from the cache.
  gl_->cache.sweep();
}

// The first camera clears colour and depth. Later ones clear depth alone, so they draw over the
// picture so far without being hidden by it. Clearing depth works only while depth writes are on,
// which is why the passes restore the mask.
void Renderer::drawCamera(Scene& scene, RenderRegistry& registry, Camera& camera, bool first) {
  if (first) {
    const Color& bg = camera.backgroundColor;
    glClearColor(bg.r, bg.g, bg.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else {
    glClear(GL_DEPTH_BUFFER_BIT);
  }
  const Light* light = registry.lights().empty() ? nullptr : registry.lights().front();
  stats_.meshes += gl_->shadows.render(registry, light, camera, gl_->cache);
  GlProgram& p = gl_->world;
  p.use();
  p.set("uViewProjection", camera.viewProjection());
  setLighting(p, registry, camera);
  gl_->shadows.bind(p);
  // -1 matches neither 0 nor 1, so the next draw sets both uniforms. The reset is needed for each
  // camera because drawEffects sets them without updating these values.
  gl_->lit = gl_->vertexColors = -1;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_CULL_FACE);  // cut pieces and quads are seen from both sides
  glDisable(GL_BLEND);

  collectMeshes(registry, camera);
  for (const Item& item : gl_->opaque)
    drawItem(item);
  drawSkins(registry, camera, false);
  stats_.meshes += gl_->outlines.draw(scene, camera, gl_->cache);
  // The sky fills only what the world left empty: shading it under the ground is wasted work.
  if (first && camera.clearWithSky) drawSky(camera);

  // The sky pass bound its own program. The view-projection and light uniforms stay stored in the
  // world program, so they need not be set again.
  p.use();
  gl_->lit = gl_->vertexColors = -1;
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  drawSkins(registry, camera, true);
  // See-through meshes still test depth but no longer write it, so one of them cannot hide another
  // that is drawn later.
  glDepthMask(GL_FALSE);
  for (const Item& item : gl_->transparent)
    drawItem(item);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  drawEffects(registry, camera);
}

// Draws one triangle without vertex buffers. The inverse view-projection lets the shader turn
// screen positions back into world directions.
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
  // At the far plane: it passes only where the depth buffer is still clear.
  glEnable(GL_DEPTH_TEST);
  // A cleared depth is 1, the same as the far plane, so a strict less-than test would reject the
  // sky everywhere.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glBindVertexArray(gl_->emptyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
}

// The frame's visible meshes: opaque ones grouped by shading and near to far (so the depth test
// rejects hidden pixels before they are shaded), merged chunks after them, see-through ones far
// to near.
void Renderer::collectMeshes(RenderRegistry& registry, Camera& camera) {
  std::vector<Item>& opaque = gl_->opaque;
  std::vector<Item>& transparent = gl_->transparent;
  opaque.clear();
  transparent.clear();
  const Mat4 view = camera.viewMatrix();
  const Frustum frustum(camera.viewProjection());
  for (MeshRenderer* r : registry.meshes()) {
    // Its geometry is already in a merged chunk, so drawing it here too would show it twice.
    if (StaticBatches::batched(*r)) {
      ++stats_.batched;
      continue;
    }
    auto* filter = r->getComponent<MeshFilter>();
    if (!filter || !filter->mesh || filter->mesh->indices.empty()) continue;
    const GpuMesh& g = gl_->cache.mesh(filter->mesh);
    const Mat4& model = r->node().localToWorld();
    // The mesh's bounding sphere is moved to world space, where the frustum planes are tested
    // against it.
    const Sphere world = transformSphere(g.bounds, model);
    if (!frustum.sees(world)) {
      ++stats_.culled;
      continue;
    }
    // A renderer may ask for vertex colours that its mesh lacks; the flag is then off.
    const bool colors = r->vertexColors && !filter->mesh->colors.empty();
    const float depth = transformPoint(view, world.center).z;
    (r->transparent() ? transparent : opaque)
        .push_back({r, filter->mesh.get(), &g, depth, r->lit, colors});
  }
  // Shading outranks distance so that the uniforms change rarely: a lit mesh at depth 9 comes
  // before an unlit one at depth 2, while two alike meshes go near to far.
  std::sort(opaque.begin(), opaque.end(), [](const Item& a, const Item& b) {
    if (a.lit != b.lit) return a.lit;
    if (a.vertexColors != b.vertexColors) return a.vertexColors;
    return a.depth < b.depth;
  });
  // Appended after the sort, so chunks stay behind the single meshes in the order the batches list
  // them.
  for (const StaticBatches::Chunk& c : registry.staticBatches().chunks()) {
    if (!c.mesh) continue;
    if (!frustum.sees(c.bounds)) {
      ++stats_.culled;
      continue;
    }
    const GpuMesh& g = gl_->cache.mesh(c.mesh);
    opaque.push_back(
        {nullptr, c.mesh.get(), &g, transformPoint(view, c.bounds.center).z, c.lit, true});
    ++stats_.chunks;
  }
  // Blending mixes with what is already there, so a mesh at depth 5 must be drawn before one at
  // depth 2.
  std::sort(transparent.begin(), transparent.end(),
            [](const Item& a, const Item& b) { return a.depth > b.depth; });
}

// Draws one item with the world program, which must be in use. A chunk has no renderer: its
// vertices are already in world space, so it takes the identity matrix and one draw over its whole
// index range.
void Renderer::drawItem(const Item& item) {
  GlProgram& p = gl_->world;
  p.set("uModel", item.renderer ? item.renderer->node().localToWorld() : Mat4(1));
  if (gl_->lit != int(item.lit)) p.set("uLit", gl_->lit = int(item.lit));
  if (gl_->vertexColors != int(item.vertexColors))
    p.set("uVertexColors", gl_->vertexColors = int(item.vertexColors));
  const GpuMesh& g = *item.gpu;
  glBindVertexArray(g.vao);
  const auto& subs = item.mesh->submeshes;
  const size_t n = subs.empty() || !item.renderer ? 1 : subs.size();
  for (size_t s = 0; s < n; ++s) {
    const uint32_t first = subs.empty() || !item.renderer ? 0 : subs[s].first;
    const uint32_t count = subs.empty() || !item.renderer ? uint32_t(g.indexCount) : subs[s].count;
    // Skips a submesh that reaches past the index buffer: first 30 with count 12 ends at 42, too
    // far for 36 indices.
    if (first + count > g.indexCount) continue;
    // Chunks carry their colours in their vertices.
    p.set("uColor", item.renderer ? item.renderer->submeshColor(s) : Color{1, 1, 1, 1});
    // The offset is in bytes, so first = 30 becomes 120.
    glDrawElements(GL_TRIANGLES, GLsizei(count), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(size_t(first) * sizeof(uint32_t)));
  }
  glBindVertexArray(0);
  ++stats_.meshes;
}

// Skins are posed on the CPU each frame into their own vertex buffer and drawn with their
// mesh's index buffer.
void Renderer::drawSkins(RenderRegistry& registry, Camera& camera, bool blended) {
  if (registry.skins().empty()) return;
  GlProgram& p = gl_->world;
  // The posed vertices are already in world space, so no model matrix may be applied to them
  // again.
  p.set("uModel", Mat4(1));
  const Frustum frustum(camera.viewProjection());
  for (SkinnedMeshRenderer* s : registry.skins()) {
    if (!s->mesh || s->mesh->indices.empty()) continue;
    // Runs twice per camera, and this test gives each skin to exactly one pass. An alpha of 0.5
    // with an opaque colour gives 0.5, which belongs to the blended pass.
    if ((s->alpha * s->color.a < 0.999f) != blended) continue;
    // Posing has to come before culling, because the bounds are taken from the posed points.
    s->skin(gl_->skinPositions, gl_->skinNormals, gl_->skinScratch);
    const Mesh& m = *s->mesh;
    Bounds b{gl_->skinPositions.empty() ? Vec3(0) : gl_->skinPositions[0],
             gl_->skinPositions.empty() ? Vec3(0) : gl_->skinPositions[0]};
    for (const Vec3& v : gl_->skinPositions)
      b.encapsulate(v);
    // The sphere's radius is half the box diagonal: a box of 2 by 2 by 1 has a diagonal of 3 and a
    // radius of 1.5.
    if (!frustum.sees({b.center(), glm::length(b.size()) * 0.5f})) {
      ++stats_.culled;
      continue;
    }
    std::vector<WorldVertex>& posed = gl_->scratch;
    posed.resize(gl_->skinPositions.size());
    // A mesh may have fewer colours than vertices; the rest get the default colour.
    for (size_t v = 0; v < posed.size(); ++v)
      posed[v] = {gl_->skinPositions[v], v < m.colors.size() ? m.colors[v] : Color{}};
    const GpuMesh& g = gl_->cache.skin(s->mesh, posed);
    // Storing the values while setting them keeps the record true for the drawItem calls that
    // follow.
    p.set("uLit", gl_->lit = 1);
    p.set("uVertexColors", gl_->vertexColors = s->vertexColors && !m.colors.empty() ? 1 : 0);
    glBindVertexArray(g.vao);
    const auto& subs = m.submeshes;
    const size_t n = subs.empty() ? 1 : subs.size();
    for (size_t sub = 0; sub < n; ++sub) {
      const uint32_t first = subs.empty() ? 0 : subs[sub].first;
      const uint32_t count = subs.empty() ? uint32_t(g.indexCount) : subs[sub].count;
      if (first + count > g.indexCount) continue;
      p.set("uColor", s->submeshColor(sub));
      glDrawElements(GL_TRIANGLES, GLsizei(count), GL_UNSIGNED_INT,
                     reinterpret_cast<void*>(size_t(first) * sizeof(uint32_t)));
    }
    glBindVertexArray(0);
    ++stats_.meshes;
  }
}

// Gathers lines, then trails, then particles as world-space triangles in one buffer and draws them
// with a single call. The strips and quads are built facing this camera, so the work is repeated
// for each one.
void Renderer::drawEffects(RenderRegistry& registry, Camera& camera) {
  std::vector<WorldVertex>& v = gl_->scratch;
  v.clear();
  const Vec3 eye = camera.node().position();
  std::vector<Vec3>& points = gl_->points;
  for (LineRenderer* line : registry.lines()) {
    line->worldPoints(points);
    appendRibbon(
        points, [line](float t) { return line->widthAt(t); },
        [line](float t) { return line->colorAt(t); }, eye, v);
  }
  std::vector<float>& ages = gl_->ages;
  for (TrailRenderer* trail : registry.trails()) {
    // Newest point first, so the fraction along the strip is the age.
    points.clear();
    ages.clear();
    for (auto it = trail->points().rbegin(); it != trail->points().rend(); ++it) {
      points.push_back(it->position);
      ages.push_back(trail->ageFraction(*it));
    }
    // Picks the nearest point's age: with 5 ages, t = 0.5 gives 2.5, cut to index 2, and t = 1
    // gives index 4. The list is not empty when this runs, because appendRibbon returns before
    // calling it for fewer than two points.
    auto ageAt = [&ages](float t) { return ages[size_t(t * float(ages.size() - 1) + 0.5f)]; };
    appendRibbon(
        points, [&](float t) { return lerp(trail->width, trail->endWidth, ageAt(t)); },
        [&](float t) {
          // The trail's own alpha is scaled by the life left: 0.8 at age 0.75 becomes 0.2.
          Color c = trail->color;
          c.a *= 1 - ageAt(t);
          return c;
        },
        eye, v);
  }
  const Vec3 right = camera.node().right(), up = camera.node().up();
  for (ParticleBurst* burst : registry.bursts())
    burst->appendVertices(right, up, eye, v);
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
  // These quads overlap and are not sorted by depth; writing depth would let one cut holes in
  // those after it.
  glDepthMask(GL_FALSE);
  gl_->cache.drawStream(v);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  stats_.worldTriangles += int(v.size() / 3);
}

// Runs once per frame, even without a camera. The passes append to one shared list, so a later
// pass lies over an earlier one.
void Renderer::drawOverlay(Scene& scene, const Viewport& vp) {
  overlay_.clear();
  Vec2 screen{float(vp.width), float(vp.height)};
  for (auto& pass : overlays())
    pass(scene, overlay_, screen);
  if (overlay_.empty()) return;
  Gl& g = *gl_;
  // Made on the first frame that has overlay content. The vertex array remembers the attribute
  // layout, so later frames just bind it.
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
  // Grows to twice the need, so that slowly growing content seldom reallocates: 1000 bytes reserve
  // 2000, and a later 1500 still fits.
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
  // Alpha has its own factors so that the target's alpha builds up as coverage: 0.5 over an opaque
  // pixel gives 0.5 + 0.5 = 1, where the colour factors would leave 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // One draw per batch, in list order, since depth testing is off and order alone decides what is
  // on top.
  for (const DrawList2D::Batch& b : overlay_.batches()) {
    glBindTexture(GL_TEXTURE_2D, g.cache.texture(b.texture));
    glDrawArrays(GL_TRIANGLES, GLint(b.first), GLsizei(b.count));
  }
  glDisable(GL_BLEND);
  glBindVertexArray(0);
  stats_.overlayTriangles = int(verts.size() / 3);
}

}  // namespace arc
