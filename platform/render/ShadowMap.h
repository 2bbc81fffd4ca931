#pragma once
// Shadows of the directional light: before the world is drawn, the opaque meshes around what
// the main camera looks at are drawn from the light into a depth texture (renderers sharing a
// mesh as one instanced draw), and the lit pass darkens what that map says lies behind them.
// The map is square and orthographic, centred a little ahead of the camera and snapped to whole
// texels so it does not shimmer as the camera moves. Needs a current GL context.
#include <string>
#include <vector>

#include "platform/core/Mesh.h"
#include "platform/render/GlProgram.h"
#include "platform/render/InstancedMeshes.h"

namespace arc {

class RenderRegistry;
class Camera;
class GpuCache;
class Light;

class ShadowMap {
 public:
  ShadowMap() = default;
  ~ShadowMap();
  ShadowMap(const ShadowMap&) = delete;
  ShadowMap& operator=(const ShadowMap&) = delete;

  bool init(std::string& error);
  // Draws the map when the scene's light asks for shadows; restores the framebuffer and
  // viewport that were bound. Returns the number of draws made.
  int render(const RenderRegistry& registry, const Light* light, const Camera& camera,
             GpuCache& cache);
  // Sets the lit program's shadow uniforms (strength 0 when there is no map this frame).
  void bind(GlProgram& lit) const;

  // The light's view-projection that maps world points into the map ([-1, 1] cube).
  const Mat4& lightViewProjection() const { return lightViewProjection_; }
  bool active() const { return active_; }

 private:
  void resize(int texels);
  void fit(const Light& light, const Camera& camera);
  void collect(const RenderRegistry& registry);

  GlProgram depth_;
  GLuint fbo_ = 0, texture_ = 0;
  int texels_ = 0;
  bool active_ = false;
  float strength_ = 0;
  Mat4 lightViewProjection_{1};
  Vec3 centre_{0}, eye_{0}, ahead_{0, 0, 1};
  float radius_ = 0;
  InstancedMeshes<Mat4> casters_;  // each one's model matrix
};

}  // namespace arc
