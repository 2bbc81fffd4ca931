/*
 * Gives input scripts the screen centre of a named control by ranking the nodes of that name and
 * keeping the best. Scripts reach it through the hook that installUiControlLocator sets.
 */
#include "game/flow/UiControlLocator.h"

#include "platform/core/Engine.h"
#include "platform/input/InputScript.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIGroup.h"
#include "platform/ui/UIRect.h"

namespace arc {

namespace {
// Higher is a better match for a script's "control".
int rank(const Node& node) {
  if (!node.getComponent<UIRect>()) return 0;
  if (!node.getComponent<UIButton>()) return 1;
  return UIGroup::touchableOf(node) ? 3 : 2;
}
}  // namespace

bool locateUiControl(Engine& engine, const std::string& name, Vec2& screenCentre) {
  Node* best = nullptr;
  int bestRank = 0;
  engine.scene().forEachNode([&](Node& node) {
    if (node.name != name) return;
    // Strictly greater, so the first node visited wins a tie, and rank 0, a node without a UIRect,
    // is never chosen; the dereference after the walk relies on that.
    if (int r = rank(node); r > bestRank) {
      best = &node;
      bestRank = r;
    }
  });
  if (!best) return false;
  screenCentre = best->getComponent<UIRect>()->screenRect().center();
  return true;
}

void installUiControlLocator() {
  InputScript::controlLocator() = &locateUiControl;
}

}  // namespace arc
