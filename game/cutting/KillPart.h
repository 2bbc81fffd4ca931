#pragma once
// A heavy loose object (a hanging trap, a lifted load, a building piece) that kills an enemy it
// falls onto and sets off a barrel it lands on. Unless it is a building piece it is held still
// for a second after it appears and then drops.
#include "platform/core/Component.h"

namespace arc {

class Node;
class RigidBody;

class KillPart : public Behaviour {
  ARC_COMPONENT(KillPart)

  bool destructible = false;  // goes with the rope it hangs on
  // Kills only after a balloon has lifted it, and only enemies well below it.
  bool hasToBePickedUp = false;
  Ref<RigidBody> rb;
  bool activated = false;  // a balloon has picked it up
  bool building = false;   // a building piece: stays kinematic until released

  void reflect(Reflector& r) override;
  void awake() override;
  void onCollisionEnter(const Collision& collision) override;
  void onTriggerEnter(Collider& other) override;

 private:
  Sequence dropAfterASecond();
  // Kills the enemy whose body `part` belongs to when this object may kill it.
  void killFromAbove(Node& part);
  void setOffBarrelBelow(Node& barrel);
};

}  // namespace arc
