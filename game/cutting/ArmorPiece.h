#pragma once
// One plate of a broken armour group: it lives five seconds of game time after it is thrown
// off, shrinking to nothing over the last second.
#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace arc {

class ArmorPiece : public Behaviour {
  ARC_COMPONENT(ArmorPiece)

  float passedTime = 0;  // scaled seconds since the plate came free
  Vec3 startScale{1};    // local scale before the first frame

  void reflect(Reflector& r) override;
  void start() override;
  void update() override;
};

}  // namespace arc
