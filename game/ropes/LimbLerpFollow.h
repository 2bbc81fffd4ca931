#pragma once
// An enemy body part that follows its animated bone while the enemy lives, and goes physical
// while balloons hold it (or a linked part), so the balloons pull it up. A balloon on a leg
// counts as a lost leg, one on the axe arm disarms the enemy; when the balloon goes, the part
// eases back into following its bone.
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace arc {

class Node;
class RigidBody;
class EnemyController;

class LimbLerpFollow : public Behaviour {
  ARC_COMPONENT(LimbLerpFollow)

  std::vector<Ref<Node>> attachedBalloons;  // balloons on this part and its linked parts
  Ref<Node> target;                         // the animated bone to follow
  Ref<LimbLerpFollow> otherPart, otherPart2, otherPart3, otherPart4;
  float movementSpeed = 8;
  float rotationSpeed = 8;
  float lerpK = 1;  // following strength 0..1: dropped to 0 when a balloon goes, then regrown
  bool leftLeg = false, rightLeg = false, arm = false, root = false;
  bool caresAboutBalloons = false;
  Ref<RigidBody> rb;
  Ref<EnemyController> EC;
  Vec3 prPos{0};  // world position in the previous frame
  bool hasAxe = false;

  void reflect(Reflector& r) override;
  void start() override;
  void update() override;

  void AddObject(Node* tr);
  void RemoveObject(Node* tr);

 private:
  bool enemyAlive() const;
  void follow(float dt);
  void goPhysical(float dt);
  template <class Fn>
  void forLinked(Fn fn);
};

}  // namespace arc
