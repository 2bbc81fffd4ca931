/*
 * Each follow copies the leader panel's alpha and touch state to this node's group, forcing alpha
 * 0 and no touches while the panel is inactive.
 */
#include "game/flow/ShownWith.h"

#include "platform/core/Node.h"
#include "platform/ui/UIGroup.h"

namespace arc {

void ShownWith::follow() {
  auto* own = node().getComponent<UIGroup>();
  if (!leader || !own) return;
  const Node& panel = leader->node();
  const bool shown = panel.activeInHierarchy();
  own->alpha = shown ? UIGroup::alphaOf(panel) : 0.0f;
  own->interactable = shown && UIGroup::touchableOf(panel);
}

}  // namespace arc
