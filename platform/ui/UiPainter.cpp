/*
 * Turns the UI tree into draw commands in screen pixels. One canvas scale, worked out from the
 * screen size, converts each visited rect, and the alpha handed down by the groups fades the
 * colours. The onGUI hooks run after the walk, so their drawing lies on top.
 */
#include "platform/ui/UiPainter.h"

#include "platform/ui/Font.h"
#include "platform/ui/Gui.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIText.h"
#include "platform/ui/UiTraversal.h"

namespace arc {
namespace {

Color faded(Color c, float alpha) {
  c.a *= alpha;
  return c;
}

void paintImage(const UIImage& image, const Rect& r, float alpha, float pixelsPerUnit,
                DrawList2D& out) {
  Color c = faded(image.color, alpha);
  // A sprite wins over the shape, which is the fallback when there is none.
  if (ImagePtr sprite = image.spriteImage()) {
    out.image(r, sprite, {0, 0}, {1, 1}, c);
    return;
  }
  switch (image.shape) {
    case UIImage::Shape::Solid:
      out.rect(r, c);
      break;
    case UIImage::Shape::Rounded:
      out.roundedRect(r, image.cornerRadius * pixelsPerUnit, c);
      break;
    case UIImage::Shape::Circle:
      out.ellipse(r, c);
      break;
  }
}

}  // namespace

void paintUi(Scene& scene, DrawList2D& out, Vec2 screenSize) {
  CanvasScale scale = CanvasScale::forScreen(screenSize);
  forEachUiNode(scene, scale.size, [&](const UiVisit& v) {
    // Descendants are skipped too: their alpha is a product that includes this zero.
    if (v.alpha <= 0) return;
    Rect r = scale.toScreen(v.canvasRect);
    if (auto* image = v.node.getComponent<UIImage>(); image && image->enabled())
      paintImage(*image, r, v.alpha, scale.pixelsPerUnit, out);
    if (auto* text = v.node.getComponent<UIText>(); text && text->enabled())
      if (Font* font = Font::get(text->font))
        font->draw(out, text->text, text->fontSize * scale.pixelsPerUnit, r, text->alignment,
                   faded(text->color, v.alpha));
  });
  // The target is set just for the hooks, so Gui keeps no pointer to the caller's list afterwards.
  Gui::setTarget(&out);
  scene.runGui();
  Gui::setTarget(nullptr);
}

}  // namespace arc
