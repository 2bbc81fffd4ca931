#pragma once
// Walks the UI of a scene in drawing order (depth first, children in order, inactive subtrees
// skipped), handing each UI node its rect in canvas units, its group alpha and whether its
// groups let it take touches. Later nodes draw on top of earlier ones.
#include "platform/core/Scene.h"
#include "platform/ui/UIGroup.h"
#include "platform/ui/UIRect.h"

namespace arc {

struct UiVisit {
  Node& node;
  UIRect& rect;
  Rect canvasRect;
  float alpha;
  bool touchable;
};

namespace detail {
// A template rather than a std::function, so that walking every frame never allocates.
template <class Fn>
void visitUi(Node& node, const Rect& parentRect, float alpha, bool touchable, Fn& fn) {
  if (!node.activeInHierarchy()) return;
  if (auto* g = node.getComponent<UIGroup>(); g && g->enabled()) {
    alpha *= clamp01(g->alpha);
    touchable = touchable && g->interactable;
  }
  Rect rect = parentRect;
  if (auto* r = node.getComponent<UIRect>()) {
    rect = r->layoutIn(parentRect);
    fn(UiVisit{node, *r, rect, alpha, touchable});
  }
  // Children may be added by what fn calls; walk by index.
  for (size_t i = 0; i < node.childCount(); ++i)
    visitUi(*node.child(i), rect, alpha, touchable, fn);
}
}  // namespace detail

template <class Fn>
void forEachUiNode(const Scene& scene, Vec2 canvasSize, Fn&& fn) {
  const Rect canvas{0, 0, canvasSize.x, canvasSize.y};
  for (size_t i = 0; i < scene.roots().size(); ++i)
    detail::visitUi(*scene.roots()[i], canvas, 1, true, fn);
}

}  // namespace arc
