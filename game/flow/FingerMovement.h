#pragma once
// The tutorial finger: strokes from where it stands to targetPos over and over, fading in while
// the player has something to aim at and out at the end of each stroke. Shown on levels 1 and 5.
// A finger whose targetPos is where it stands taps in place instead.
#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace arc {

class PlayerController;

class FingerMovement : public Behaviour {
  ARC_COMPONENT(FingerMovement)
  Vec3 startPos{0};
  Vec3 targetPos{0};
  Ref<PlayerController> PC;

  void reflect(Reflector& r) override { r.field("targetPos", targetPos); }
  void start() override;
  Sequence Strokes();

  float strokeParameter() const { return k_; }

 private:
  void setAlpha(float a);
  float k_ = 0;
};

}  // namespace arc
