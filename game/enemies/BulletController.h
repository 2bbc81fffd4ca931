#pragma once
// A drone's bullet: it swells to full size as it leaves the muzzle and flies straight ahead. It
// harms nothing; whether it removes itself is up to its template.
#include "platform/core/Component.h"

namespace arc {

class BulletController : public Behaviour {
  ARC_COMPONENT(BulletController)

  float speed = 10;  // m/s along its forward axis

  void reflect(Reflector& r) override { r.field("speed", speed); }
  void update() override;
};

}  // namespace arc
