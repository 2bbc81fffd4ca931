/*
 * Computes where UI nodes lie, first in canvas units and then in screen pixels. A rect asks its
 * parent rect for its area, up to the whole canvas, and places itself inside by anchors, pivot and
 * scale. Nothing is cached here, so results follow the current nodes and screen size.
 */
#include "platform/ui/UIRect.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/ui/UiSystem.h"

namespace arc {

CanvasScale CanvasScale::forScreen(Vec2 screen) {
  // At least one pixel each way, so the scale cannot be zero in the division below.
  screen = glm::max(screen, Vec2(1));
  CanvasScale s;
  // The tighter direction sets the scale: 1080 by 2400 pixels gives min(1, 1.25) = 1 and a canvas
  // 2400 units high.
  s.pixelsPerUnit = std::min(screen.x / kReferenceWidth, screen.y / kReferenceHeight);
  s.size = screen / s.pixelsPerUnit;
  return s;
}

CanvasScale CanvasScale::current() {
  if (!Engine::exists()) return forScreen({kReferenceWidth, kReferenceHeight});
  return forScreen({float(engine().screenWidth), float(engine().screenHeight)});
}

Rect CanvasScale::toScreen(const Rect& c) const {
  float k = pixelsPerUnit;
  return {c.x * k, c.y * k, c.width * k, c.height * k};
}

void UIRect::awake() {
  // Every scene with UI gets the system that takes its touches.
  if (scene()) scene()->system<UiSystem>();
}

Rect UIRect::layoutIn(const Rect& parent) const {
  Vec2 pMin{parent.x, parent.y}, pSize{parent.width, parent.height};
  Vec2 aMin = pMin + anchorMin * pSize, aMax = pMin + anchorMax * pSize;
  Vec2 scale{node().localScale().x, node().localScale().y};
  // With default anchors, pivot and size in a 1080 by 1920 parent, the lower corner is (490, 910).
  // A local scale of 2 moves it to (440, 860), and the centre stays put.
  Vec2 full = (aMax - aMin + size) * scale;
  Vec2 pivotAt = aMin + (aMax - aMin) * pivot + Vec2(node().localPosition());
  Vec2 lower = pivotAt - full * pivot;
  return {lower.x, lower.y, full.x, full.y};
}

Rect UIRect::canvasRect() const {
  Node* parentNode = node().parent();
  // The search starts at the parent node, so a rect does not find itself.
  UIRect* parent = parentNode ? parentNode->getComponentInParent<UIRect>() : nullptr;
  if (parent) return layoutIn(parent->canvasRect());
  Vec2 canvas = CanvasScale::current().size;
  return layoutIn({0, 0, canvas.x, canvas.y});
}

Rect UIRect::screenRect() const {
  return CanvasScale::current().toScreen(canvasRect());
}

}  // namespace arc
