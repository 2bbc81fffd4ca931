#pragma once
// A designer path: a chain of cubic Bezier curves whose control points sit in the node's local
// space and are evaluated in world space. Each control point carries a twist (roll, degrees).
// A spline may continue into a next spline at one of that spline's control points, and may
// fork into branches at any of its own control points.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/spline/Bezier.h"

namespace arc {

class BezierSpline : public Component {
  ARC_COMPONENT(BezierSpline)

  // Designer values.
  std::vector<Vec3> points;       // local space; 3n + 1 of them make n curves
  std::vector<float> twists;      // one per control point (missing ones read 0)
  bool loop = false;              // the chain closes: its last anchor is taken to be its first
  Ref<BezierSpline> next;         // continues this spline...
  int nextControlPoint = 0;       // ...joining it at this control point of `next`
  std::vector<int> branchPoints;  // control point index of each branch
  std::vector<Ref<BezierSpline>> branchSplines;  // the branch starting there

  void reflect(Reflector& r) override;
  void start() override;  // reports bad designer data once

  // --- evaluation by a parameter t in [0, 1] over the whole chain ---------------------------
  int curveCount() const { return curveCountFor(points.size()); }
  int curveIndex(float t) const { return locateOnChain(t, curveCount(), loop).curve; }
  Vec3 point(float t) const;      // world position
  Vec3 direction(float t) const;  // world unit tangent
  // World derivative of the point with respect to the current curve's own parameter; it is
  // zero where a handle sits on its anchor.
  Vec3 velocity(float t) const;
  float twist(float t) const;  // degrees
  // Length of the chain in world metres, summed over straight pieces.
  float length(int piecesPerCurve = 32) const;

  // --- control points and connections -------------------------------------------------------
  int controlPointCount() const { return int(points.size()); }
  Vec3 controlPoint(int index) const;  // world position
  bool isLoop() const { return loop; }
  BezierSpline* nextSpline() const { return next.get(); }
  int nextControlPointIndex() const { return nextControlPoint; }
  bool hasBranches(int controlPoint) const;
  std::vector<BezierSpline*> branchesAt(int controlPoint) const;

  // "" when the designer data is sound, else what is wrong, naming the field.
  std::string validate() const;

 private:
  struct LocalCurve {
    Vec3 p[4];
    float twist[4];
    float u;
  };
  LocalCurve curveAt(float t) const;
  const Vec3& localPoint(int index) const;
  float pointTwist(int index) const;
};

}  // namespace arc
