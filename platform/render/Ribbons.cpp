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
    if (i > 0) {
      out.push_back({prevL, prevC});
      out.push_back({prevR, prevC});
      out.push_back({r, c});
      out.push_back({prevL, prevC});
      out.push_back({r, c});
      out.push_back({l, c});
    }
    prevL = l, prevR = r, prevC = c;
  }
}

void appendBillboard(const Vec3& c, float size, const Color& color, const Vec3& right,
                     const Vec3& up, std::vector<WorldVertex>& out) {
  Vec3 r = right * (size * 0.5f), u = up * (size * 0.5f);
  Vec3 a = c - r - u, b = c + r - u, d = c + r + u, e = c - r + u;
  out.push_back({a, color});
  out.push_back({b, color});
  out.push_back({d, color});
  out.push_back({a, color});
  out.push_back({d, color});
  out.push_back({e, color});
}

}  // namespace arc
