#pragma once
// A UI element that pulses in size in real time, also while the game is paused or slowed.
#include "platform/core/Component.h"

namespace arc {

class Wiggle : public Behaviour {
  ARC_COMPONENT(Wiggle)

  float amplitude = 0.1f;  // fraction of the size
  float time = 0;          // real seconds since start

  void reflect(Reflector& r) override {
    r.field("amplitude", amplitude);
    r.field("time", time);
  }
  void update() override;
};

}  // namespace arc
