/*
 * Passes immediate paint calls on to the draw list that is current at the time. The list is one
 * pointer shared by all callers, so it must be set before painting and reset to null before the
 * list goes away.
 */
#include "platform/ui/Gui.h"

#include "platform/ui/Font.h"

namespace arc::Gui {
namespace {
// Not owned; while it is null the paint functions return without drawing.
DrawList2D* g_target = nullptr;
}

void setTarget(DrawList2D* list) {
  g_target = list;
}
DrawList2D* target() {
  return g_target;
}

void label(const Rect& r, const std::string& text, float fontSize, const Color& color,
           TextAnchor alignment) {
  if (!g_target) return;
  // If the default font cannot be loaded, the label is skipped.
  if (Font* font = Font::get()) font->draw(*g_target, text, fontSize, r, alignment, color);
}

void label(const Rect& r, const std::string& text, const GuiStyle& style) {
  label(r, text, style.fontSize, style.color, style.alignment);
}

void box(const Rect& r, const Color& color) {
  if (g_target) g_target->rect(r, color);
}

void ellipse(const Rect& r, const Color& color) {
  if (g_target) g_target->ellipse(r, color);
}

void vignette(const Rect& r, float depth, const Color& edge) {
  if (!g_target || depth <= 0) return;
  // Keeps the edge's red, green and blue, so only the alpha fades and the colour does not drift
  // towards black.
  const Color clear{edge.r, edge.g, edge.b, 0};
  const Vec2 outer[4] = {
      {r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}};
  const Vec2 inner[4] = {{r.x + depth, r.y + depth},
                         {r.x + r.width - depth, r.y + depth},
                         {r.x + r.width - depth, r.y + r.height - depth},
                         {r.x + depth, r.y + r.height - depth}};
  // Four bands, each a quad from an outer side (edge colour) to the inner side (clear).
  for (int i = 0; i < 4; ++i) {
    // Wraps round, so the last band joins corner 3 to corner 0. Band 0 is the bottom one, from
    // outer corners 0 and 1 to inner corners 1 and 0.
    const int j = (i + 1) % 4;
    const Vertex2D a{outer[i], Vec2(0), edge}, b{outer[j], Vec2(0), edge};
    const Vertex2D c{inner[j], Vec2(0), clear}, d{inner[i], Vec2(0), clear};
    g_target->triangle(a, b, c, nullptr);
    g_target->triangle(a, c, d, nullptr);
  }
}

}  // namespace arc::Gui
