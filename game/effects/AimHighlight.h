#pragma once
// Lights up the rim of what the player aims at: the enemy under the aim marker while a
// trajectory drag is held, and the enemies marked by a drawing stroke.
#include <vector>

#include "platform/core/Component.h"

namespace arc {

class PlayerController;
class Outline;

class AimHighlight : public Behaviour {
  ARC_COMPONENT(AimHighlight)
  Ref<PlayerController> player;

  void reflect(Reflector& r) override;
  void lateUpdate() override;

  // The outline of the object that `node` is part of, if any.
  static Outline* outlineOf(Node* node);

 private:
  void mark(Node* node);
  std::vector<Ref<Outline>> lit_;  // highlighted this frame
  std::vector<Ref<Outline>> previous_;
};

}  // namespace arc
