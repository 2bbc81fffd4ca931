#pragma once
// A flying drone enemy (root tagged "Enemy", collider on layer 16). It sets itself up dormant
// and waits for the scene to wake it; once awake, it flies level toward the standing player
// within reach, turning to face it, and fires volleys of bullets from its muzzles. A balloon, a
// cut or a barrel blast kills it; after a balloon or a blast its body ("Mesh") falls free.
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace arc {

class Node;
class PlayerController;

class DroneController : public Behaviour {
  ARC_COMPONENT(DroneController)

  Ref<PlayerController> PC;            // found before the first frame
  std::vector<Ref<Node>> shootPoints;  // muzzles, fired in order
  Ref<Node> mesh;                      // the child "Mesh": the body that falls when killed
  float speed = 1;                     // m/s
  float shotInterval = 1;              // seconds between volleys
  Ref<Node> bullet;                    // bullet template
  bool shooting = false;               // the volleys have begun

  void reflect(Reflector& r) override;
  void start() override;
  void update() override;

  // Drops the body: detached, solid and free to fall.
  virtual void Die();  // (virtual: tests watch the calls that reach a drone)
  // Counts the kill and removes the drone (a dropped body stays).
  virtual void Killed();
  // A barrel blast at `pos`: the body falls and is thrown away from it.
  void Explode(Vec3 pos);

 private:
  Sequence Shoot();
  bool killed_ = false;
};

}  // namespace arc
