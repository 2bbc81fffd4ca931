#pragma once
// A group of UI nodes: its alpha multiplies everything drawn under its node (nested groups
// multiply), and while it does not take touches the controls and images under it let touches
// pass through. Alpha alone does not change touches: a fade that should stop them says so
// (the game turns touches off when a fade-out starts).
#include "platform/core/Component.h"

namespace arc {

class UIGroup : public Component {
  ARC_COMPONENT(UIGroup)
  float alpha = 1;
  bool interactable = true;  // takes touches

  void reflect(Reflector& r) override {
    r.field("alpha", alpha);
    r.field("interactable", interactable);
  }
  bool takesTouches() const { return interactable; }
  void setTakesTouches(bool on) { interactable = on; }

  // Product of the alphas of the enabled groups on `node` and its ancestors.
  static float alphaOf(const Node& node);
  // False when an enabled group on `node` or an ancestor does not take touches.
  static bool touchableOf(const Node& node);
};

}  // namespace arc
