#pragma once
// Walks the UI of a scene in drawing order (depth first, children in order, inactive subtrees
// skipped), handing each UI node its rect in canvas units, its group alpha and whether its
// groups let it take touches. Later nodes draw on top of earlier ones.
#include <functional>

#include "platform/core/Scene.h"
#include "platform/ui/UIRect.h"

namespace arc {

struct UiVisit {
  Node& node;
  UIRect& rect;
  Rect canvasRect;
  float alpha;
  bool touchable;
};

void forEachUiNode(const Scene& scene, Vec2 canvasSize,
                   const std::function<void(const UiVisit&)>& fn);

}  // namespace arc
