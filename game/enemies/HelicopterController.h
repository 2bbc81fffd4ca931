#pragma once
// A helicopter prop that spins its rotor. The player looks at the first helicopter in the scene
// whenever it has no enemy to face.
#include "platform/core/Component.h"

namespace arc {

class Node;

class HelicopterController : public Behaviour {
  ARC_COMPONENT(HelicopterController)

  Ref<Node> arm;            // the rotor, spun about its own y axis
  float rotationSpeed = 5;  // degrees per second

  void reflect(Reflector& r) override;
  void update() override;
};

}  // namespace arc
