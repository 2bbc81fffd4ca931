#pragma once
// A UI panel that arrives instead of just appearing: each time its node becomes active it starts
// `offset` canvas units away and springs back to its place with a small overshoot, in real time
// (the game may be slowed or paused behind it).
#include "platform/core/Component.h"

namespace arc {

class SlideIn : public Behaviour {
  ARC_COMPONENT(SlideIn)
  Vec2 offset{0, -1200};
  float duration = 0.5f;   // real seconds
  float overshoot = 1.6f;  // 0 for a plain ease-out

  void reflect(Reflector& r) override {
    r.field("offset", offset);
    r.field("duration", duration);
    r.field("overshoot", overshoot);
  }
  void awake() override;
  void onEnable() override;
  void update() override;

  // The ease-out-back curve: 0 at 0, 1 at 1, peaking past 1 by an amount set by `overshoot`.
  static float easeOutBack(float t, float overshoot);

 private:
  Vec3 rest_{0};
  float elapsed_ = 0;
};

}  // namespace arc
