#pragma once
// Brightens and widens the trail on its node as the game slows down (aiming), so a throw in slow
// motion leaves a streak that reads; back to the designer's look at full speed.
#include "platform/core/Component.h"

namespace arc {

class TrailRenderer;

class SlowMotionTrail : public Behaviour {
  ARC_COMPONENT(SlowMotionTrail)
  Color slowColor{1.0f, 0.95f, 0.6f, 1.0f};
  float slowWidth = 0.12f;
  float slowScale = 0.3f;  // time scale at or below which the trail is fully bright

  void reflect(Reflector& r) override {
    r.field("slowColor", slowColor);
    r.field("slowWidth", slowWidth);
    r.field("slowScale", slowScale);
  }
  void start() override;
  void lateUpdate() override;

 private:
  Color baseColor_;
  float baseWidth_ = 0;
};

}  // namespace arc
