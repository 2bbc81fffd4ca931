#pragma once
// Destroys its object once it has lived `deathtimer` seconds of scaled time. The balloon
// projectile switches it off when it becomes the hook of a rope.
#include "platform/core/Component.h"

namespace arc {

class destroyMe : public Behaviour {
  ARC_COMPONENT(destroyMe)

  float timer = 0;        // scaled seconds since creation
  float deathtimer = 10;  // lifetime

  void reflect(Reflector& r) override {
    r.field("timer", timer);
    r.field("deathtimer", deathtimer);
  }
  void update() override;
};

}  // namespace arc
