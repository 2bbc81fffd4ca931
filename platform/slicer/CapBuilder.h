#pragma once
// Builds the cap that closes a cut: welds the cut points, chains the boundary segments into
// loops, sorts the loops into outlines and holes by area and containment, and triangulates
// each outline with its holes. Everything is in the plane's 2D frame (u, v) with u × v = normal;
// triangles come out counter-clockwise, so their normal is the plane normal.
#include <cstdint>
#include <vector>

#include "platform/math/Math.h"
#include "platform/slicer/EarClipper.h"
#include "platform/slicer/PointWelder.h"

namespace arc {

struct CapStats {
  uint32_t outlines = 0;
  uint32_t holes = 0;
  uint32_t openChains = 0;  // boundary chains that never closed (open or broken input)
  uint32_t forcedEars = 0;  // ears cut past a failed test
};

class CapBuilder {
 public:
  void begin(const Vec3& normal, float weldTolerance);
  Vec2 project(const Vec3& p) const { return {glm::dot(p, u_), glm::dot(p, v_)}; }
  // A cut point; returns its welded id.
  uint32_t addPoint(const Vec3& p) { return welder_.weld(project(p)); }
  // A boundary edge of the negative piece where a triangle was split (in that piece's winding).
  void addSegment(uint32_t a, uint32_t b);
  // An edge of a negative-side triangle lying in the plane. Twin edges cancel: only edges
  // whose neighbour lies on the other side bound the cut.
  void addPlaneEdge(uint32_t a, uint32_t b);
  CapStats build();

  // Welded point ids, three per triangle.
  const std::vector<uint32_t>& triangles() const { return triangles_; }
  const std::vector<Vec2>& points() const { return welder_.points(); }
  // Planar UVs of the cap: the points' (u, v) scaled into [0, 1] over the cap's extent.
  Vec2 uvOf(uint32_t id) const;
  bool hasSegments() const { return !segments_.empty() || !planeEdges_.empty(); }

 private:
  struct Segment {
    uint32_t a, b;
  };
  struct Loop {
    uint32_t first, count;
    float area;  // signed
    Vec2 lo, hi;
    int depth;
    uint32_t parent;
  };
  void cancelPlaneEdges();
  void chainLoops(CapStats& stats);
  void nestLoops();
  bool contains(const Loop& outer, const Vec2& p) const;
  void triangulateOutline(uint32_t outline, CapStats& stats);

  Vec3 u_{1, 0, 0}, v_{0, 0, 1};
  PointWelder welder_;
  EarClipper clipper_;
  std::vector<Segment> segments_, planeEdges_;
  std::vector<uint32_t> outHead_, nextOut_, inDegree_;
  std::vector<uint8_t> used_;
  std::vector<uint32_t> loopPoints_, oriented_, walk_, placeInWalk_;
  std::vector<Loop> loops_;
  std::vector<uint32_t> order_;
  std::vector<uint32_t> triangles_;
  Vec2 uvMin_{0}, uvScale_{1};
  float tolerance_ = 0;
};

}  // namespace arc
