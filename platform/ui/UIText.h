#pragma once
// A text label in its node's UIRect. fontSize is in canvas units; lines break at '\n' only.
#include <string>

#include "platform/core/Component.h"
#include "platform/ui/TextAnchor.h"

namespace arc {

class UIText : public Component {
  ARC_COMPONENT(UIText)
  std::string text;
  float fontSize = 48;
  Color color{1, 1, 1, 1};
  TextAnchor alignment = TextAnchor::MiddleCenter;
  std::string font;  // a TrueType file; empty for DejaVu Sans

  void reflect(Reflector& r) override {
    r.field("text", text);
    r.field("fontSize", fontSize);
    r.field("color", color);
    r.field("alignment", alignment);
    r.field("font", font);
  }
};

}  // namespace arc
