#pragma once
// The root of a building whose pieces (child nodes, each a kinematic rigid body with a
// collider) stand until a balloon ties onto one of them: then the whole building turns into
// loose pieces and the tied piece starts spinning slowly.
#include "platform/core/Component.h"

namespace arc {

class Node;

class BuildController : public Behaviour {
  ARC_COMPONENT(BuildController)

  // Lets every piece fall; `hit` is the piece the balloon tied onto. Cut pieces take the physics
  // material of the scene's "MaterialHolder"; without one the building stays standing.
  void Release(Node* hit);
};

}  // namespace arc
