#pragma once
// An on-screen marker (a UI element with a UIGroup) that sits below a tagged scene object and
// fades out once that object is gone or no longer counts: an enemy that has died, a building
// whose body has been let go.
#include <string>

#include "platform/core/Component.h"

namespace arc {

class Node;
class Camera;
class UIGroup;
class RigidBody;

class CenterToChest : public Behaviour {
  ARC_COMPONENT(CenterToChest)

  std::string tag;
  bool enemyTarget = false;     // shown while the target's root is tagged "Enemy"
  bool buildingTarget = false;  // shown while the target's body is kinematic
  Ref<Node> target;
  Ref<Camera> cam;
  Ref<UIGroup> CV;
  Ref<RigidBody> rb;

  void reflect(Reflector& r) override;
  void start() override;
  void update() override;

 private:
  bool targetCounts() const;
  void fadeOut();
  void followTarget();
};

}  // namespace arc
