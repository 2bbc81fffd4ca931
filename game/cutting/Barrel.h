#pragma once
// An explosive barrel. It goes off when a flying shuriken hits it, when a falling hazard lands
// on it, or when it strikes something solid after a fast fall. The blast throws loose bodies
// away, blows up enemies, drones and thrown axes in reach, pops the balloons that hold barrels,
// shows its effect on the ground below and removes the barrel. While intact, the barrel grows
// heavier the higher it is lifted, so balloons struggle to carry it far.
#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace arc {

class Collider;
class Node;
class RigidBody;

class Barrel : public Behaviour {
  ARC_COMPONENT(Barrel)

  Ref<Node> expl;         // the explosion effect, an inactive child until the blast
  bool exploded = false;  // set once, as the blast begins
  float yVel = 0;         // vertical speed after the last frame's ticks (before any impact)
  Ref<RigidBody> RB;
  float groundY = 1.5f;      // height of the ground below, found before the first frame
  float targetMass = 21.3f;  // mass once lifted kFullLift or more above the ground
  float startMass = 16;      // mass on the ground (the body's own mass)
  float k = 0;               // last lift factor in [0, 1]

  void reflect(Reflector& r) override;
  void start() override;
  void update() override;
  void lateUpdate() override;
  void onCollisionEnter(const Collision& collision) override;

  // Virtual so that tests can watch who sets a barrel off.
  virtual void Explode();

 private:
  void blast(Collider& c, const Vec3& centre);
  void showEffect();
};

}  // namespace arc
