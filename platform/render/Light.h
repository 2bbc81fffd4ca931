#pragma once
// The scene's directional light: shines along its node's forward axis. The first active one
// lights the scene; with none, a soft default light from above and behind the camera is used.
#include "platform/core/Component.h"
#include "platform/render/RenderRegistry.h"

namespace arc {

class Light : public Component {
  ARC_COMPONENT(Light)
  void onEnable() override { registerDrawable(this, true); }
  void onDisable() override { registerDrawable(this, false); }
  Color color{1, 0.96f, 0.9f, 1};
  float intensity = 1;
  Color ambient{0.45f, 0.47f, 0.52f, 1};  // added to every lit surface
  // Shadows from a depth map of the opaque meshes around what the main camera looks at.
  bool shadows = false;
  float shadowStrength = 0.6f;  // share of the direct light a shadowed surface loses
  float shadowRange = 34;       // metres covered by the map, side to side
  int shadowResolution = 1024;  // texels per side

  void reflect(Reflector& r) override {
    r.field("color", color);
    r.field("intensity", intensity);
    r.field("ambient", ambient);
    r.field("shadows", shadows);
    r.field("shadowStrength", shadowStrength);
    r.field("shadowRange", shadowRange);
    r.field("shadowResolution", shadowResolution);
  }
  Vec3 direction() const;  // where the light travels (node forward)
};

}  // namespace arc
