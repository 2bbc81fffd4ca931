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

// A quad centred on `center` reaching `halfRight` and `halfUp` from it, as two triangles.
void appendQuad(const Vec3& center, const Vec3& halfRight, const Vec3& halfUp, const Color& color,
                std::vector<WorldVertex>& out);

}  // namespace arc
