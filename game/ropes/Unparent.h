#pragma once
// Detaches its node from its parent before the first frame, keeping the world placement.
#include "platform/core/Component.h"

namespace arc {

class Unparent : public Behaviour {
  ARC_COMPONENT(Unparent)

  void start() override;
};

}  // namespace arc
