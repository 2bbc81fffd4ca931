/*
 * Evaluates a designer's spline in world space. Each query by t goes through curveAt, which finds
 * the curve and copies its four control points and twists; the Bezier formulas then run in local
 * space and the node's transform is applied to the result. Chains with no whole curve are answered
 * early with a value taken from the node or with zero. Branches and the next spline are only
 * looked up here: evaluation stays on this chain.
 */
#include "platform/spline/BezierSpline.h"

#include <sstream>

#include "platform/core/Log.h"
#include "platform/core/Node.h"

namespace arc {

void BezierSpline::reflect(Reflector& r) {
  r.field("points", points);
  r.field("twists", twists);
  r.field("loop", loop);
  r.field("next", next);
  r.field("nextControlPoint", nextControlPoint);
  r.field("branchPoints", branchPoints);
  r.field("branchSplines", branchSplines);
}

void BezierSpline::start() {
  // A problem is logged but does not disable the spline, so the queries have to cope with unsound
  // data themselves.
  if (std::string problem = validate(); !problem.empty())
    log::error("BezierSpline on \"", node().name, "\": ", problem);
}

// The checks form one chain that stops at the first failure, so a message names a single problem.
// With 8 points, (8 - 1) % 3 is 1 and the count is reported; the branches are looked at only when
// everything before them holds.
std::string BezierSpline::validate() const {
  std::ostringstream out;
  const size_t n = points.size();
  if (n < 4 || (n - 1) % 3 != 0)
    out << "points holds " << n << " control points; a chain needs 3n + 1 (4, 7, 10, ...)";
  else if (!twists.empty() && twists.size() != n)
    out << "twists holds " << twists.size() << " values for " << n << " control points";
  else if (branchPoints.size() != branchSplines.size())
    out << "branchPoints holds " << branchPoints.size() << " entries but branchSplines "
        << branchSplines.size();
  else if (next && (nextControlPoint < 0 || nextControlPoint >= next->controlPointCount()))
    out << "nextControlPoint " << nextControlPoint << " is outside the next spline's "
        << next->controlPointCount() << " control points";
  else {
    for (size_t i = 0; i < branchPoints.size(); ++i)
      if (branchPoints[i] < 0 || branchPoints[i] >= int(n)) {
        out << "branchPoints[" << i << "] = " << branchPoints[i] << " is not a control point";
        break;
      }
  }
  return out.str();
}

// The index is not checked, so it must come from an existing curve. In a loop of 7 points, 2
// curves, index 6 reads point 0.
const Vec3& BezierSpline::localPoint(int index) const {
  // A closed chain ends where it starts, whatever the last designer point says.
  if (loop && index == 3 * curveCount()) return points[0];
  return points[size_t(index)];
}

float BezierSpline::pointTwist(int index) const {
  // The same swap as in localPoint, so that the roll also meets at the seam of a loop.
  if (loop && index == 3 * curveCount()) index = 0;
  return size_t(index) < twists.size() ? twists[size_t(index)] : 0.0f;
}

// Needs at least one whole curve: for an empty chain locateOnChain still answers curve 0, whose
// points would not exist. Callers therefore test curveCount() first.
BezierSpline::LocalCurve BezierSpline::curveAt(float t) const {
  const CurvePosition at = locateOnChain(t, curveCount(), loop);
  LocalCurve c{};
  c.u = at.u;
  for (int k = 0; k < 4; ++k) {
    c.p[k] = localPoint(3 * at.curve + k);
    c.twist[k] = pointTwist(3 * at.curve + k);
  }
  return c;
}

Vec3 BezierSpline::point(float t) const {
  if (curveCount() == 0) return node().position();
  const LocalCurve c = curveAt(t);
  return node().transformPoint(bezierPoint(c.p[0], c.p[1], c.p[2], c.p[3], c.u));
}

Vec3 BezierSpline::velocity(float t) const {
  if (curveCount() == 0) return Vec3{0};
  const LocalCurve c = curveAt(t);
  return node().transformVector(bezierDerivative(c.p[0], c.p[1], c.p[2], c.p[3], c.u));
}

Vec3 BezierSpline::direction(float t) const {
  if (curveCount() == 0) return node().forward();
  const LocalCurve c = curveAt(t);
  Vec3 d = bezierDerivative(c.p[0], c.p[1], c.p[2], c.p[3], c.u);
  // A handle on its anchor zeroes the derivative there; the tangent is still the limit taken
  // from just inside the curve, and a curve collapsed to its chord falls back to the chord.
  if (glm::dot(d, d) < kEpsilon) {
    // Samples near the end that u is closer to: 0.001 for u = 0, 0.999 for u = 1.
    const float inside = c.u < 0.5f ? 1e-3f : 1 - 1e-3f;
    d = bezierDerivative(c.p[0], c.p[1], c.p[2], c.p[3], inside);
  }
  if (glm::dot(d, d) < kEpsilon) d = c.p[3] - c.p[0];
  const Vec3 world = normalizeSafe(node().transformVector(d));
  // Reached with a zero vector when, for example, all four control points coincide and even the
  // chord has no direction.
  return glm::dot(world, world) > 0 ? world : node().forward();
}

float BezierSpline::twist(float t) const {
  if (curveCount() == 0) return 0;
  const LocalCurve c = curveAt(t);
  return bezierValue(c.twist[0], c.twist[1], c.twist[2], c.twist[3], c.u);
}

float BezierSpline::length(int piecesPerCurve) const {
  const int count = curveCount();
  if (count == 0 || piecesPerCurve < 1) return 0;
  // Two curves at 32 pieces make 64 chords, with the joint at sample 32. Chords cut across bends,
  // so the sum falls a little short there; more pieces bring it closer.
  const int pieces = count * piecesPerCurve;
  float total = 0;
  Vec3 previous = point(0);
  for (int i = 1; i <= pieces; ++i) {
    const Vec3 p = point(float(i) / float(pieces));
    total += distance(previous, p);
    previous = p;
  }
  return total;
}

Vec3 BezierSpline::controlPoint(int index) const {
  if (index < 0 || index >= controlPointCount()) return node().position();
  // Gives the stored point, without the swap localPoint makes for the end of a loop.
  return node().transformPoint(points[size_t(index)]);
}

bool BezierSpline::hasBranches(int controlPoint) const {
  // Stopping at the shorter list keeps both reads in range when the two lists differ in length.
  for (size_t i = 0; i < branchPoints.size() && i < branchSplines.size(); ++i)
    if (branchPoints[i] == controlPoint && branchSplines[i]) return true;
  return false;
}

std::vector<BezierSpline*> BezierSpline::branchesAt(int controlPoint) const {
  std::vector<BezierSpline*> out;
  // Several branches may start at one control point; they come back in list order, as plain
  // pointers that the caller does not own.
  for (size_t i = 0; i < branchPoints.size() && i < branchSplines.size(); ++i)
    if (branchPoints[i] == controlPoint && branchSplines[i]) out.push_back(branchSplines[i].get());
  return out;
}

}  // namespace arc
