#include "platform/ui/Gui.h"

#include "platform/ui/Font.h"

namespace arc::Gui {
namespace {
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
  if (Font* font = Font::get()) font->draw(*g_target, text, fontSize, r, alignment, color);
}

void label(const Rect& r, const std::string& text, const GuiStyle& style) {
  label(r, text, style.fontSize, style.color, style.alignment);
}

void box(const Rect& r, const Color& color) {
  if (g_target) g_target->rect(r, color);
}

}  // namespace arc::Gui
