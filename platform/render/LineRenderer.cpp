/*
 * Edits a polyline's points and works out its world positions, width and colour for drawing. Bad
 * indices and negative counts are absorbed here, so callers need no checks.
 */
#include "platform/render/LineRenderer.h"

#include "platform/core/Node.h"

namespace arc {

void LineRenderer::setPositionCount(int count) {
  count = std::max(count, 0);
  // Taken by value, since resize() may move the storage that back() refers to.
  Vec3 fill = positions.empty() ? Vec3(0) : positions.back();
  positions.resize(size_t(count), fill);
}

void LineRenderer::setPosition(int index, const Vec3& p) {
  if (index >= 0 && index < positionCount()) positions[size_t(index)] = p;
}

Vec3 LineRenderer::getPosition(int index) const {
  return index >= 0 && index < positionCount() ? positions[size_t(index)] : Vec3(0);
}

void LineRenderer::worldPoints(std::vector<Vec3>& out) const {
  out.clear();
  if (useWorldSpace) {
    out = positions;
    return;
  }
  const Mat4& m = node().localToWorld();
  for (const Vec3& p : positions)
    out.push_back(transformPoint(m, p));
}

float LineRenderer::widthAt(float t) const {
  // From width 0.1 to endWidth 0.3, the middle is 0.2 wide.
  float end = endWidth < 0 ? width : endWidth;
  return lerp(width, end, t);
}

Color LineRenderer::colorAt(float t) const {
  // Only red is tested, so a negative red alone turns the gradient off.
  if (endColor.r < 0) return color;
  t = clamp01(t);
  return {lerpUnclamped(color.r, endColor.r, t), lerpUnclamped(color.g, endColor.g, t),
          lerpUnclamped(color.b, endColor.b, t), lerpUnclamped(color.a, endColor.a, t)};
}

}  // namespace arc
