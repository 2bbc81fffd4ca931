#pragma once
// Keeps the rigid body on its node awake for good (bodies that must react to every push).
#include "platform/core/Component.h"

namespace arc {

class NoSleep : public Behaviour {
  ARC_COMPONENT(NoSleep)
  void start() override;
};

}  // namespace arc
