#pragma once
// Immediate painting for behaviours' onGUI hooks, which run in the UI pass of each rendered
// frame after the UI tree is drawn. Rectangles are screen pixels from the lower left corner,
// like every other screen position in the game: a strip along the top of the screen is
// Rect{0, screenHeight - h, screenWidth, h}. Outside the UI pass the calls draw nothing.
#include <string>

#include "platform/render/DrawList2D.h"
#include "platform/ui/TextAnchor.h"

namespace arc {

struct GuiStyle {
  float fontSize = 24;  // pixels
  Color color{1, 1, 1, 1};
  TextAnchor alignment = TextAnchor::UpperLeft;
};

namespace Gui {

void label(const Rect& screenRect, const std::string& text, float fontSize, const Color& color,
           TextAnchor alignment = TextAnchor::UpperLeft);
void label(const Rect& screenRect, const std::string& text, const GuiStyle& style);
void box(const Rect& screenRect, const Color& color);
void ellipse(const Rect& screenRect, const Color& color);
// A frame `depth` pixels deep inside the rectangle, `edge` at the border fading to clear.
void vignette(const Rect& screenRect, float depth, const Color& edge);

// The list the calls append to; set by the UI pass around the onGUI hooks.
void setTarget(DrawList2D* list);
DrawList2D* target();

}  // namespace Gui
}  // namespace arc
