#pragma once
// The scene-wide cap on the player's live balloons: counts each tied balloon that is not part
// of a trap and, past the cap, asks the oldest to leave as soon as it safely can.
#include <vector>

#include "platform/core/Component.h"

namespace arc {

class Node;

class BalloonNController : public Behaviour {
  ARC_COMPONENT(BalloonNController)

  int maxN = 15;                       // most counted balloons before the oldest is marked
  static inline int currentN = 0;      // running count: +1 per addition, −1 per removal request
  std::vector<Ref<Node>> allBalloons;  // counted balloons, oldest first

  void reflect(Reflector& r) override;
  void awake() override;

  void AddObj(Node* obj);
  // Lowers the count even for a node that is not listed: a removal request is always counted.
  void RemoveObj(Node* obj);
};

}  // namespace arc
