#pragma once
// A dark rim drawn around every mesh under its node, so a character reads against any ground
// by value, not by hue alone. `highlighted` swaps in a brighter, wider rim (the aimed target).
// The rim is the mesh's back faces pushed out a little, about as wide on screen at any distance.
#include <vector>

#include "platform/core/Component.h"

namespace arc {

class Outline : public Component {
  ARC_COMPONENT(Outline)
  Color color{0.05f, 0.05f, 0.08f, 1};
  float width = 0.005f;  // metres of push per metre of distance from the camera
  Color highlightColor{1.0f, 0.9f, 0.2f, 1};
  float highlightWidth = 0.011f;
  bool highlighted = false;

  void reflect(Reflector& r) override {
    r.field("color", color);
    r.field("width", width);
    r.field("highlightColor", highlightColor);
    r.field("highlightWidth", highlightWidth);
    r.field("highlighted", highlighted);
  }
  const Color& currentColor() const { return highlighted ? highlightColor : color; }
  float currentWidth() const { return highlighted ? highlightWidth : width; }

  void onEnable() override;
  void onDisable() override;
  // The outlines enabled on active nodes, in the order they were enabled.
  static const std::vector<Outline*>& active();
};

}  // namespace arc
