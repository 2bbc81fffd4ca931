#pragma once
// A filled shape or a PNG sprite in its node's UIRect. An image that is a touch target
// (the default) catches touches on it, so the world behind does not get them.
#include <string>

#include "platform/core/Component.h"
#include "platform/render/Image.h"

namespace arc {

class UIImage : public Component {
  ARC_COMPONENT(UIImage)
  enum class Shape { Solid, Rounded, Circle };
  Color color{1, 1, 1, 1};
  Shape shape = Shape::Solid;
  float cornerRadius = 24;  // canvas units, for Rounded
  std::string sprite;       // PNG under the asset folder; empty for a plain shape
  bool touchTarget = true;

  void reflect(Reflector& r) override {
    r.field("color", color);
    r.field("shape", shape);
    r.field("cornerRadius", cornerRadius);
    r.field("sprite", sprite);
    r.field("touchTarget", touchTarget);
  }
  // The loaded sprite, or nullptr for none (a sprite that fails to load logs once and draws as
  // a plain shape, so that the mistake stays visible).
  ImagePtr spriteImage() const;
};

}  // namespace arc
