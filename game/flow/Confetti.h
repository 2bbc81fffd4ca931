#pragma once
// The two confetti emitters beside the main camera, launched at a victory. On screens wider
// than 16:9 in portrait the emitters move outward so that they stay at the screen's edges.
#include "platform/core/Node.h"

namespace arc {

class Confetti : public Behaviour {
  ARC_COMPONENT(Confetti)
  Ref<Node> right;
  Ref<Node> left;

  void reflect(Reflector& r) override {
    r.field("right", right);
    r.field("left", left);
    r.op("Launch", this, &Confetti::Launch);
  }
  void Launch();
};

}  // namespace arc
