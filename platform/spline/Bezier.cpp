/*
 * Evaluates cubic Bezier curves from their polynomial weights and turns a chain parameter into a
 * curve and a place on it. The evaluators do not check u; locateOnChain clamps the one it hands
 * out.
 */
#include "platform/spline/Bezier.h"

#include <cmath>

namespace arc {

Vec3 bezierPoint(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3, float u) {
  const float v = 1 - u;
  return p0 * (v * v * v) + p1 * (3 * v * v * u) + p2 * (3 * v * u * u) + p3 * (u * u * u);
}

Vec3 bezierDerivative(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3, float u) {
  const float v = 1 - u;
  return (p1 - p0) * (3 * v * v) + (p2 - p1) * (6 * v * u) + (p3 - p2) * (3 * u * u);
}

float bezierValue(float a, float b, float c, float d, float u) {
  const float v = 1 - u;
  return a * (v * v * v) + b * (3 * v * v * u) + c * (3 * v * u * u) + d * (u * u * u);
}

int curveCountFor(size_t controlPoints) {
  // Testing first keeps the unsigned subtraction from wrapping at 0 points. Leftover points are
  // ignored: 8 points give 2 curves.
  return controlPoints < 4 ? 0 : int((controlPoints - 1) / 3);
}

float wrapChainParameter(float t, bool loop) {
  if (!std::isfinite(t)) return 0;
  if (!loop) return clamp01(t);
  if (t >= 0 && t <= 1) return t;
  // So -0.25 becomes 0.75, and 2 becomes 0.
  float wrapped = t - std::floor(t);
  return wrapped;
}

CurvePosition locateOnChain(float t, int curveCount, bool loop) {
  if (curveCount <= 0) return {};
  const float scaled = wrapChainParameter(t, loop) * float(curveCount);
  int curve = int(std::floor(scaled));
  // With 4 curves, t = 0.625 scales to 2.5, curve 2 at u = 0.5; t = 1 scales to 4 and is pulled
  // back to curve 3 at u = 1.
  if (curve >= curveCount) curve = curveCount - 1;
  if (curve < 0) curve = 0;
  return {curve, clamp01(scaled - float(curve))};
}

}  // namespace arc
