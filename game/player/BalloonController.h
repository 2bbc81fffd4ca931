#pragma once
// A tied balloon: grows to full size, lifts its rigid body with a force that builds up from
// nothing, and takes its whole assembly (and what it carries) out of the level once it has left
// the view or the playing height. Counted by the scene's BalloonNController unless it belongs
// to a trap.
#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace arc {

class Node;
class RigidBody;
class BalloonNController;

class BalloonController : public Behaviour {
  ARC_COMPONENT(BalloonController)

  float force = 300;   // designer: the full lift; at run time the current lift
  float maxForce = 0;  // the full lift, taken from the designer force before the first frame
  Ref<Node> cam;       // viewpoint of the leaving-the-view test
  Ref<RigidBody> r;    // the lifted body, on the balloon's own node
  bool destroyed = false;
  bool partOfTrap = false;  // a trap's balloon: never counted, never capped
  Ref<BalloonNController> BNC;
  bool needsDestruction = false;  // marked by the cap: leaves under the tighter height band

  void reflect(Reflector& r) override;
  void start() override;
  void update() override;
  void fixedUpdate() override;

  Sequence CheckForDestroy();
  void CallDestroy();
  void RemoveFromList();

 private:
  bool outOfView() const;       // behind the camera's plane
  bool outOfTightBand() const;  // out of view, above 25 m or below −5 m
  bool shouldLeave() const;
  void remove();
};

}  // namespace arc
