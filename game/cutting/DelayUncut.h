#pragma once
// Clears its node's tag after `t` scaled seconds, then removes itself (the object stays). Lets a
// fresh object be ignored by tag-based searches only after a moment.
#include "platform/core/Component.h"

namespace arc {

class DelayUncut : public Behaviour {
  ARC_COMPONENT(DelayUncut)

  float t = 1;  // seconds

  void reflect(Reflector& r) override { r.field("t", t); }
  void update() override;
};

}  // namespace arc
