/*
 * Renders opaque casters into a depth texture from the light and hands the lit shader what it
 * needs to sample it. init comes first; then each frame render decides whether there is a map,
 * sizes it, lets fit place the light's box and collect pick casters, and draws. collect reads the
 * centre, eye, heading and radius that fit leaves in the members, so their order matters. bind
 * follows render, since it passes on that frame's matrix and strength.
 */
#include "platform/render/ShadowMap.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/MeshFilter.h"
#include "platform/render/Camera.h"
#include "platform/render/GpuCache.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderRegistry.h"
#include "platform/render/Shaders.h"

namespace arc {
namespace {

constexpr GLuint kShadowUnit = 1;
constexpr float kLightDistance = 60;  // metres from the map's centre back toward the light
// Casters just behind the camera are kept because their shadows can still fall into view.
constexpr float kBehind = 3;          // metres behind the camera that casters may stand

}  // namespace

ShadowMap::~ShadowMap() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (texture_) glDeleteTextures(1, &texture_);
}

bool ShadowMap::init(std::string& error) {
  // Built before the GL objects are made, so a shader failure leaves none of them behind.
  if (!depth_.build(shaders::kDepthVertex, shaders::kDepthFragment, error)) return false;
  glGenFramebuffers(1, &fbo_);
  glGenTextures(1, &texture_);
  // One texel is enough to give the texture storage, so bind has something valid to attach before
  // the first map is drawn.
  resize(1);
  return true;
}

void ShadowMap::resize(int texels) {
  texels_ = texels;
  glBindTexture(GL_TEXTURE_2D, texture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, texels, texels, 0, GL_DEPTH_COMPONENT,
               GL_FLOAT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // With comparison on, a sampler2DShadow lookup returns how much of the sample is lit instead of
  // a depth. LEQUAL counts a point as lit when it is no farther from the light than the stored
  // depth, and linear filtering blends neighbouring results.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindTexture(GL_TEXTURE_2D, 0);
  GLint bound = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
  // There is no colour attachment, so colour drawing and reading are switched off for this
  // framebuffer.
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  glBindFramebuffer(GL_FRAMEBUFFER, GLuint(bound));
}

// A square box along the light around the ground the camera sees, whole texels apart.
void ShadowMap::fit(const Light& light, const Camera& camera) {
  const float range = std::max(1.0f, light.shadowRange);
  // A range of 40 gives a radius of 20 and a centre 16 ahead of the eye, so most of the map covers
  // what lies in front.
  radius_ = range * 0.5f;
  Vec3 forward = camera.node().forward();
  eye_ = camera.node().position();
  ahead_ = normalizeSafe(Vec3(forward.x, 0, forward.z));
  centre_ = eye_ + ahead_ * (radius_ * 0.8f);
  Vec3 dir = normalizeSafe(light.direction());
  // A nearly vertical light is almost parallel to kUp, which would leave the rotation about its
  // axis undefined.
  Vec3 up = std::fabs(dir.y) > 0.99f ? kForward : kUp;
  Quat facing = lookRotation(dir, up);
  // Rotation only: the texel grid must stay fixed in the world. Moving it with the centre would
  // make the snapping useless.
  Mat4 view = glm::inverse(trs(Vec3(0), facing, Vec3(1)));
  // Snap the centre to the texel grid in the light's frame.
  Vec3 c = transformPoint(view, centre_);
  // With radius 20 and 1024 texels a texel is about 0.039, and a c.x of 3.05 snaps to 78 texels,
  // 3.046875. Depth is left alone, as moving along the light does not shift the grid.
  float texel = 2 * radius_ / float(texels_);
  c.x = std::floor(c.x / texel) * texel;
  c.y = std::floor(c.y / texel) * texel;
  Vec3 snapped = transformPoint(glm::inverse(view), c);
  Mat4 lightView = glm::inverse(trs(snapped - dir * kLightDistance, facing, Vec3(1)));
  Mat4 projection = glm::orthoLH_NO(-radius_, radius_, -radius_, radius_, 0.1f, kLightDistance * 2);
  lightViewProjection_ = projection * lightView;
}

void ShadowMap::collect(const RenderRegistry& registry) {
  casters_.clear();
  // A caster counts when its origin is on the map and not far behind the camera (a software
  // rasteriser shades every caster's vertices on the main thread).
  const float reach = radius_ * 1.15f;
  for (MeshRenderer* r : registry.meshes()) {
    if (r->transparent() || !r->lit) continue;
    auto* filter = r->getComponent<MeshFilter>();
    if (!filter || !filter->mesh || filter->mesh->indices.empty()) continue;
    const Mat4& m = r->node().localToWorld();
    const Vec3 at(m[3]);
    // Radius 20 accepts origins up to 23 from the centre; the extra 15% keeps meshes that straddle
    // the edge.
    if (distance(at, centre_) > reach || glm::dot(at - eye_, ahead_) < -kBehind) continue;
    casters_.add(filter->mesh, m);
  }
}

int ShadowMap::render(const RenderRegistry& registry, const Light* light, const Camera& camera,
                      GpuCache& cache) {
  active_ = light && light->enabled() && light->shadows && light->shadowStrength > 0;
  if (!active_) return 0;
  strength_ = clamp01(light->shadowStrength);
  int texels = std::clamp(light->shadowResolution, 64, 4096);
  // Reallocates the texture only when the clamped resolution changes.
  if (texels != texels_) resize(texels);
  fit(*light, camera);
  collect(registry);

  GLint bound = 0, viewport[4];
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  glGetIntegerv(GL_VIEWPORT, viewport);
  GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
  // A scissor left on would also limit the clear below and keep old depths in the rest of the map.
  glDisable(GL_SCISSOR_TEST);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glViewport(0, 0, texels_, texels_);
  glEnable(GL_DEPTH_TEST);
  // glClear skips the depth buffer while depth writes are masked off.
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  int draws = 0;
  // The clear has already run, so a frame without casters yields an empty map that shadows
  // nothing.
  if (!casters_.empty()) {
    depth_.use();
    depth_.set("uLightViewProjection", lightViewProjection_);
    // Pushed back a little, so lit faces do not shadow themselves.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    draws = casters_.draw(cache, {{0, 4, 4}});
    glDisable(GL_POLYGON_OFFSET_FILL);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, GLuint(bound));
  glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
  if (scissor) glEnable(GL_SCISSOR_TEST);
  return draws;
}

void ShadowMap::bind(GlProgram& lit) const {
  glActiveTexture(GL_TEXTURE0 + kShadowUnit);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glActiveTexture(GL_TEXTURE0);
  lit.set("uShadowMap", int(kShadowUnit));
  lit.set("uShadowMatrix", lightViewProjection_);
  // Zero makes the fragment shader skip its lookups, so an outdated map left in the texture has no
  // effect.
  lit.set("uShadowStrength", active_ ? strength_ : 0.0f);
  lit.set("uShadowTexel", 1.0f / float(std::max(1, texels_)));
}

}  // namespace arc
