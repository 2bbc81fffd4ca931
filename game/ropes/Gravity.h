#pragma once
// An extra downward pull on its object's rigid body, each physics step.
#include "platform/core/Component.h"

namespace arc {

class RigidBody;

class Gravity : public Behaviour {
  ARC_COMPONENT(Gravity)

  Ref<RigidBody> rb;

  void reflect(Reflector& r) override;
  void start() override;
  void fixedUpdate() override;
};

}  // namespace arc
