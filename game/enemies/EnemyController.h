#pragma once
// The behaviour on an enemy's (or an animal's) root node, tagged "Enemy". For now it carries what
// the player reads of an enemy: whether it is an animal and the distance at which an animal
// reaches the standing player; its detection volume is a layer-11 trigger child of the root.
#include "platform/core/Component.h"

namespace arc {

class Node;

class EnemyController : public Behaviour {
  ARC_COMPONENT(EnemyController)

  bool dead = false;
  bool animal = false;
  Ref<Node> detectionCol;  // the layer-11 detection volume
  float minDis = 2;        // an animal's contact distance

  void reflect(Reflector& r) override;
};

}  // namespace arc
