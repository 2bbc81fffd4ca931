#include "platform/render/Ribbons.h"

namespace arc {
namespace {

// The strip's sideways axis at point i: across the local direction and the view direction.
Vec3 sideAt(const std::vector<Vec3>& p, size_t i, const Vec3& camera) {
  Vec3 along = p[std::min(i + 1, p.size() - 1)] - p[i > 0 ? i - 1 : 0];
  Vec3 side = cross(along, camera - p[i]);
  if (glm::dot(side, side) < 1e-12f) side = cross(along, kUp);
  if (glm::dot(side, side) < 1e-12f) side = kRight;
  return glm::normalize(side);
}

// The quad a-b-c-d (in turn around it) as two triangles; a and b take one colour, c and d the
// other.
void appendCorners(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Color& ab,
                   const Color& cd, std::vector<WorldVertex>& out) {
  out.push_back({a, ab});
  out.push_back({b, ab});
  out.push_back({c, cd});
  out.push_back({a, ab});
  out.push_back({c, cd});
  out.push_back({d, cd});
}

}  // namespace

void appendRibbon(const std::vector<Vec3>& points, const std::function<float(float)>& widthAt,
                  const std::function<Color(float)>& colorAt, const Vec3& camera,
                  std::vector<WorldVertex>& out) {
  if (points.size() < 2) return;
  float last = float(points.size() - 1);
  Vec3 prevL{0}, prevR{0};
  Color prevC;
  for (size_t i = 0; i < points.size(); ++i) {
    float t = float(i) / last;
    Vec3 half = sideAt(points, i, camera) * (widthAt(t) * 0.5f);
    Vec3 l = points[i] - half, r = points[i] + half;
    Color c = colorAt(t);
    if (i > 0) appendCorners(prevL, prevR, r, l, prevC, c, out);
    prevL = l, prevR = r, prevC = c;
  }
}

void appendQuad(const Vec3& c, const Vec3& halfRight, const Vec3& halfUp, const Color& color,
                std::vector<WorldVertex>& out) {
  appendCorners(c - halfRight - halfUp, c + halfRight - halfUp, c + halfRight + halfUp,
                c - halfRight + halfUp, color, color, out);
}

}  // namespace arc
