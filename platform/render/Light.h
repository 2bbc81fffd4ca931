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

  void reflect(Reflector& r) override {
    r.field("color", color);
    r.field("intensity", intensity);
    r.field("ambient", ambient);
  }
  Vec3 direction() const;  // where the light travels (node forward)
};

}  // namespace arc
