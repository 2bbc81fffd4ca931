#pragma once
// The balloon projectile. It grows to full size while it flies straight ahead; the first time
// it touches something it can hold, it finds the exact contact point, clones a balloon assembly
// there and has the assembly's rope tie the balloon on, with the projectile itself as the hook.
// By what it touched it also kills a drone, knocks down an axe, releases a building, arms a
// kill part, or registers the balloon with a lifted limb or trap part. Flying into a tied
// balloon pops that balloon and ends the projectile.
#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace arc {

class Node;
class RigidBody;
class RopeFixedUpdater;

class Attacher : public Behaviour {
  ARC_COMPONENT(Attacher)

  float speed = 12;   // m/s
  Ref<Node> balloon;  // the balloon assembly template
  bool attached = false;
  bool partOfTrap = false;
  Ref<RigidBody> rb;
  Ref<RopeFixedUpdater> updater;
  float speedK = 1;  // accounts for the launcher's own motion along the flight line
  Vec3 vel{0};       // the launcher's velocity at launch
  Vec3 targetScale{1};

  void reflect(Reflector& r) override;
  void awake() override;
  void start() override;
  void update() override;
  void onTriggerEnter(Collider& other) override;

 private:
  void tieOn(Collider& touched, int layer);
  void actOn(Node& hit, Node& balloonNode);
  Node* cloneAssembly(const Vec3& at);
  void popTiedBalloon(Collider& balloonCollider);
};

}  // namespace arc
