#pragma once
// An armed enemy's axe. Held in the enemy's hand until the throw lets it go; then it homes in on
// the player, spinning end over end so that it arrives a whole number of turns plus 35° round,
// and kills the standing player within 1.25 m. Knocked down (Caught) or blown up (Explode), its
// visible part "axeMesh" drops out of the air as a free body and the axe node goes.
#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace arc {

class Node;
class PlayerController;
class RigidBody;

class AxeController : public Behaviour {
  ARC_COMPONENT(AxeController)

  bool thrown = false;       // flying at the player
  float movementSpeed = 1;   // m/s
  float rotationSpeed = 1;   // degrees per second; replaced by the fitted speed at release
  Ref<Node> mesh;            // the child "axeMesh"
  Ref<PlayerController> PC;  // the player it flies at
  Ref<RigidBody> RB;         // the body of `mesh`

  void reflect(Reflector& r) override;
  void start() override;
  void update() override;

  // Picks the spin speed nearest the designer's that turns the axe through whole turns plus
  // 35° during its flight to the player.
  // (The calls the enemy makes are virtual so that tests can watch them.)
  virtual void CalculateRotationSpeed();
  // Lets go of the axe: its collider turns on, its body turns dynamic and it may be removed.
  virtual void Throw();
  // Knocks the axe down: the mesh drops as a free body, carrying the flight if it was flying.
  virtual void Caught();
  // A blast at `pos` knocks the axe down and pushes it away.
  void Explode(Vec3 pos);

 private:
  void findParts();
  void fly(float dt);
  bool partsFound_ = false;
};

}  // namespace arc
