#pragma once
// The root of an insert template. Before its first frame it fills its child points: those
// tagged "EnemyPoint" get enemies drawn from its templates (some armed, some on platforms, one
// perhaps replaced by a barrel), those tagged "AnimalPoint" get animals.
#include <vector>

#include "platform/core/Component.h"

namespace arc {

class Node;

class InsertController : public Behaviour {
  ARC_COMPONENT(InsertController)

  std::vector<Ref<Node>> allEnemies;  // enemy templates, each carrying an EnemyController
  std::vector<Ref<Node>> allAnimals;
  int maxAxes = 2;           // the most armed enemies this insert may get
  bool hasTrap = false;      // its enemies guard a trap and are likelier to be armed
  bool replaceable = false;  // one enemy point may take a barrel instead
  Ref<Node> barrel;          // the barrel template
  bool replaced = false;
  Ref<Node> posComparer;  // set by the slot: armed enemies need a clear line toward it

  void reflect(Reflector& r) override;
  void start() override;

  // True when an enemy body or a barrel lies within 10 m of obj's line toward posComparer.
  bool CheckDir(Node& obj) const;

 private:
  int axesAllowed(int level) const;
  void fillEnemyPoint(Node& point, std::vector<Ref<Node>>& pool, int& axes, int level);
  void armIfClear(Node& point, Node& enemy, int& axes, int level);
};

}  // namespace arc
