/*
 * Any submesh other than 1 takes the main colour, and alpha is clamped before it scales the
 * opacity.
 */
#include "platform/render/MeshRenderer.h"

namespace arc {

Color MeshRenderer::submeshColor(size_t index) const {
  Color c = index == 1 ? cutColor : color;
  c.a *= clamp01(alpha);
  return c;
}

}  // namespace arc
