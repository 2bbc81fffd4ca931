/*
 * Walks the node tree recursively, passing rect, alpha and touchability down by value, so a group
 * affects its own subtree and not its siblings.
 */
#include "platform/ui/UiTraversal.h"

#include "platform/ui/UIGroup.h"

namespace arc {
namespace {

struct Walk {
  const std::function<void(const UiVisit&)>& fn;

  void visit(Node& node, const Rect& parentRect, float alpha, bool touchable) {
    if (!node.activeInHierarchy()) return;
    if (auto* g = node.getComponent<UIGroup>(); g && g->enabled()) {
      // Nested groups multiply: 0.5 inside 0.5 gives 0.25. Once touchable is false, no inner group
      // can restore it.
      alpha *= clamp01(g->alpha);
      touchable = touchable && g->interactable;
    }
    // A node without a UIRect is not reported; its children are laid out in the rect it was given.
    Rect rect = parentRect;
    if (auto* r = node.getComponent<UIRect>()) {
      rect = r->layoutIn(parentRect);
      fn(UiVisit{node, *r, rect, alpha, touchable});
    }
    // Children may be added by what fn calls; walk by index.
    for (size_t i = 0; i < node.childCount(); ++i)
      visit(*node.child(i), rect, alpha, touchable);
  }
};

}  // namespace

void forEachUiNode(const Scene& scene, Vec2 canvasSize,
                   const std::function<void(const UiVisit&)>& fn) {
  Walk walk{fn};
  Rect canvas{0, 0, canvasSize.x, canvasSize.y};
  for (size_t i = 0; i < scene.roots().size(); ++i)
    walk.visit(*scene.roots()[i], canvas, 1, true);
}

}  // namespace arc
