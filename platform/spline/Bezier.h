#pragma once
// Cubic Bezier chains: curve i uses control points 3i to 3i+3, so neighbouring curves share
// their joining anchor. A chain parameter t in [0, 1] spans the whole chain evenly by curve
// (each curve owns 1 / curveCount of it), not by length.
#include <cstddef>

#include "platform/math/Math.h"

namespace arc {

// Which curve of a chain a parameter falls on, and where on that curve (u in [0, 1]).
struct CurvePosition {
  int curve = 0;
  float u = 0;
};

Vec3 bezierPoint(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3, float u);
// Derivative with respect to the curve's own parameter u.
Vec3 bezierDerivative(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3, float u);
// The same weights applied to four numbers (twist of the four control points).
float bezierValue(float a, float b, float c, float d, float u);

// Whole curves a chain of this many control points holds (0 below four points).
int curveCountFor(size_t controlPoints);
// A looping chain wraps t into [0, 1] (1 itself stays the end); an open one clamps it.
float wrapChainParameter(float t, bool loop);
// The curve holding t: t = k / count starts curve k, except t = 1, which ends the last curve.
CurvePosition locateOnChain(float t, int curveCount, bool loop);

}  // namespace arc
