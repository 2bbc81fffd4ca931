#pragma once
// A perspective camera looking along its node's forward axis (+z). Screen points are pixels
// from the lower left of the engine's screen (engine().screenWidth × screenHeight), so the
// mappings are the same headless and in a window.
#include "platform/core/Component.h"
#include "platform/math/Math.h"
#include "platform/render/RenderRegistry.h"

namespace arc {

class Camera : public Component {
  ARC_COMPONENT(Camera)
  void onEnable() override { registerDrawable(this, true); }
  void onDisable() override { registerDrawable(this, false); }
  float fieldOfView = 60;  // vertical, degrees
  float near = 0.3f;
  float far = 1000;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
  bool clearWithSky = true;  // false: clear with backgroundColor only
  int depth = 0;             // cameras draw from low to high depth

  void reflect(Reflector& r) override {
    r.field("fieldOfView", fieldOfView);
    r.field("near", near);
    r.field("far", far);
    r.field("backgroundColor", backgroundColor);
    r.field("clearWithSky", clearWithSky);
    r.field("depth", depth);
  }

  // The first active and enabled camera on a node tagged "MainCamera" in the running scene.
  static Camera* main();

  float aspect() const;  // screen width / height
  Mat4 viewMatrix() const;
  Mat4 projectionMatrix() const;
  Mat4 viewProjection() const { return projectionMatrix() * viewMatrix(); }

  // Pixels from the lower left.
  Ray screenPointToRay(Vec2 pixels) const;
  // x, y in pixels from the lower left; z = depth along the camera's forward axis in metres
  // (negative behind the camera).
  Vec3 worldToScreenPoint(const Vec3& world) const;
  Vec3 screenToWorldPoint(const Vec3& screen) const;  // z = depth in metres

  // Viewport variants: (0, 0) lower left, (1, 1) upper right.
  Ray viewportPointToRay(Vec2 viewport) const;
  Vec3 worldToViewportPoint(const Vec3& world) const;
  Vec2 screenToViewportPoint(Vec2 pixels) const;
  Vec2 viewportToScreenPoint(Vec2 viewport) const;
};

}  // namespace arc
