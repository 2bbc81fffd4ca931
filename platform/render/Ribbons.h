#pragma once
// CPU geometry for lines, trails and particles: flat strips and quads turned toward the camera,
// as plain triangles in world space.
#include <functional>
#include <vector>

#include "platform/math/Math.h"

namespace arc {

struct WorldVertex {
  Vec3 position;
  Color color;
};

// A strip through `points`; width and colour come from the fraction along the strip (0..1).
void appendRibbon(const std::vector<Vec3>& points, const std::function<float(float)>& widthAt,
                  const std::function<Color(float)>& colorAt, const Vec3& cameraPosition,
                  std::vector<WorldVertex>& out);

// A square of side `size` centred on `center`, spanned by the camera's right and up axes.
void appendBillboard(const Vec3& center, float size, const Color& color, const Vec3& right,
                     const Vec3& up, std::vector<WorldVertex>& out);

}  // namespace arc
