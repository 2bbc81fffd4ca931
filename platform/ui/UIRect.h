#pragma once
// Placement of a UI node on the 1080 × 1920 reference canvas. The node's local position (x, y)
// is the offset, in canvas units, of its pivot from its anchor point inside the parent's rect
// (the parent UIRect, or the whole canvas). With the default centred anchors and pivot a local
// position of (0, 0) is the centre of the parent. The node's local scale (x, y) scales its own
// size about the pivot; rotation is not used by the UI.
#include "platform/core/Component.h"
#include "platform/render/DrawList2D.h"

namespace arc {

class UIRect : public Component {
  ARC_COMPONENT(UIRect)
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 size{100, 100};  // added to the anchors' span (with anchors apart, a stretch margin)

  void reflect(Reflector& r) override {
    r.field("anchorMin", anchorMin);
    r.field("anchorMax", anchorMax);
    r.field("pivot", pivot);
    r.field("size", size);
  }
  void awake() override;

  // The rect in canvas units (lower left origin) for a parent rect in canvas units.
  Rect layoutIn(const Rect& parent) const;
  // In canvas units, through the parents.
  Rect canvasRect() const;
  // In screen pixels from the lower left, for the engine's screen.
  Rect screenRect() const;
};

// The reference canvas scaled into a screen: the reference fits inside the screen, and the
// canvas grows in the other direction so that edge anchors stay at the screen's edges.
struct CanvasScale {
  float pixelsPerUnit = 1;
  Vec2 size{1080, 1920};  // canvas units
  static constexpr float kReferenceWidth = 1080, kReferenceHeight = 1920;
  static CanvasScale forScreen(Vec2 screenPixels);
  static CanvasScale current();  // for the engine's screen
  Rect toScreen(const Rect& canvas) const;
};

}  // namespace arc
