/*
 * Walks from a node up through its parents and combines the settings of the enabled groups it
 * meets.
 */
#include "platform/ui/UIGroup.h"

#include "platform/core/Node.h"

namespace arc {

// Each alpha is clamped first: 0.5 inside 0.5 gives 0.25, and 3 counts as 1.
float UIGroup::alphaOf(const Node& node) {
  float a = 1;
  for (const Node* n = &node; n; n = n->parent())
    for (auto& c : n->components())
      if (auto* g = dynamic_cast<const UIGroup*>(c.get()); g && g->enabled())
        a *= clamp01(g->alpha);
  return a;
}

bool UIGroup::touchableOf(const Node& node) {
  for (const Node* n = &node; n; n = n->parent())
    for (auto& c : n->components())
      if (auto* g = dynamic_cast<const UIGroup*>(c.get()); g && g->enabled() && !g->interactable)
        return false;
  return true;
}

}  // namespace arc
