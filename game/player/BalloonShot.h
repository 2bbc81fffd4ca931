#pragma once
// A standalone balloon launcher with no budget and no cool-down: each press clones its
// balloon template in front of this node and turns it toward the point under the pointer on
// the launcher ground (layer 12), or toward a point 10 m along the pointer ray.
#include "platform/core/Component.h"
#include "platform/math/Math.h"
#include "platform/physics/PhysicsTypes.h"

namespace arc {

class Node;

// Shared with the balloon control mode: where a balloon leaves the launcher, and how far along
// the pointer ray it flies when the press hit nothing.
inline constexpr float kMuzzleOffset = 0.25f;
inline constexpr float kMissDistance = 10;

class BalloonShot : public Behaviour {
  ARC_COMPONENT(BalloonShot)

  Ref<Node> target;           // the object under the pointer at the last press, or none
  Ref<Node> balloon;          // template cloned at each press
  RaycastHit hookAttachment;  // the hit of the last press
  Vec3 targetPos{0};          // 10 m along the pointer ray when the last press hit nothing

  void reflect(Reflector& r) override;
  void awake() override;
  void update() override;

  // Casts the pointer ray against the launcher ground; fills `hit` and returns the hit node.
  Node* ReturnClickedObject(RaycastHit& hit);
};

}  // namespace arc
