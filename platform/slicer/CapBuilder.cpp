#include "platform/slicer/CapBuilder.h"
#include "platform/slicer/SliceIndex.h"

#include <algorithm>
#include <cmath>

namespace arc {

void CapBuilder::begin(const Vec3& normal, float weldTolerance) {
  Vec3 helper = std::fabs(normal.x) < 0.9f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
  u_ = glm::normalize(glm::cross(helper, normal));
  v_ = glm::cross(normal, u_);
  tolerance_ = weldTolerance;
  welder_.begin(weldTolerance);
  segments_.clear();
  planeEdges_.clear();
  loopPoints_.clear();
  loops_.clear();
  triangles_.clear();
}

void CapBuilder::addSegment(uint32_t a, uint32_t b) {
  if (a != b) segments_.push_back({a, b});
}

void CapBuilder::addPlaneEdge(uint32_t a, uint32_t b) {
  if (a != b) planeEdges_.push_back({a, b});
}

// Edges lying in the plane come from faces along the cut (a box cut on a face, an L cut along
// its step). An edge and its reverse belong to two negative triangles and bound nothing.
void CapBuilder::cancelPlaneEdges() {
  if (planeEdges_.empty()) return;
  std::sort(planeEdges_.begin(), planeEdges_.end(), [](const Segment& x, const Segment& y) {
    uint32_t xl = std::min(x.a, x.b), yl = std::min(y.a, y.b);
    if (xl != yl) return xl < yl;
    return std::max(x.a, x.b) < std::max(y.a, y.b);
  });
  for (size_t i = 0; i < planeEdges_.size();) {
    size_t j = i;
    int balance = 0;  // forward (a < b) minus backward
    uint32_t lo = std::min(planeEdges_[i].a, planeEdges_[i].b);
    uint32_t hi = std::max(planeEdges_[i].a, planeEdges_[i].b);
    for (; j < planeEdges_.size() && std::min(planeEdges_[j].a, planeEdges_[j].b) == lo &&
           std::max(planeEdges_[j].a, planeEdges_[j].b) == hi;
         ++j)
      balance += planeEdges_[j].a < planeEdges_[j].b ? 1 : -1;
    for (; balance > 0; --balance)
      segments_.push_back({lo, hi});
    for (; balance < 0; ++balance)
      segments_.push_back({hi, lo});
    i = j;
  }
}

// Follows each segment's end to a segment starting there: every segment is visited once and
// each point's outgoing list is consumed as it goes, so chaining is linear.
void CapBuilder::chainLoops(CapStats& stats) {
  uint32_t n = welder_.size();
  outHead_.assign(n, kNone);
  inDegree_.assign(n, 0);
  nextOut_.resize(segments_.size());
  used_.assign(segments_.size(), 0);
  placeInWalk_.assign(n, kNone);
  walk_.clear();
  for (uint32_t s = 0; s < segments_.size(); ++s) {
    nextOut_[s] = outHead_[segments_[s].a];
    outHead_[segments_[s].a] = s;
    ++inDegree_[segments_[s].b];
  }
  auto takeOut = [this](uint32_t w) {
    while (outHead_[w] != kNone && used_[outHead_[w]])
      outHead_[w] = nextOut_[outHead_[w]];
    uint32_t s = outHead_[w];
    if (s != kNone) outHead_[w] = nextOut_[s];
    return s;
  };
  // A walk that comes back to a point it already passed closes a loop there; the loop is
  // split off, so outlines touching themselves at a point become separate loops.
  auto closeLoop = [&](uint32_t from) {
    uint32_t count = uint32_t(walk_.size()) - from;
    if (count >= 3) {
      loops_.push_back({uint32_t(loopPoints_.size()), count, 0, Vec2(0), Vec2(0), 0, kNone});
      loopPoints_.insert(loopPoints_.end(), walk_.begin() + from, walk_.end());
    }
    for (uint32_t i = from; i < walk_.size(); ++i)
      placeInWalk_[walk_[i]] = kNone;
    walk_.resize(from);
  };
  auto walk = [&](uint32_t s0) {
    for (uint32_t cur = s0; cur != kNone;) {
      used_[cur] = 1;
      placeInWalk_[segments_[cur].a] = uint32_t(walk_.size());
      walk_.push_back(segments_[cur].a);
      uint32_t end = segments_[cur].b;
      if (placeInWalk_[end] != kNone) closeLoop(placeInWalk_[end]);
      cur = takeOut(end);
    }
    if (!walk_.empty()) {
      ++stats.openChains;
      for (uint32_t w : walk_)
        placeInWalk_[w] = kNone;
      walk_.clear();
    }
  };
  // Open chains first, from their starts, so that they are not mistaken for pieces of loops.
  for (uint32_t s = 0; s < segments_.size(); ++s)
    if (!used_[s] && inDegree_[segments_[s].a] == 0) walk(s);
  for (uint32_t s = 0; s < segments_.size(); ++s)
    if (!used_[s]) walk(s);
}

bool CapBuilder::contains(const Loop& outer, const Vec2& p) const {
  if (p.x < outer.lo.x || p.x > outer.hi.x || p.y < outer.lo.y || p.y > outer.hi.y) return false;
  const std::vector<Vec2>& pts = welder_.points();
  bool inside = false;
  for (uint32_t i = 0, j = outer.count - 1; i < outer.count; j = i++) {
    const Vec2& a = pts[loopPoints_[outer.first + i]];
    const Vec2& b = pts[loopPoints_[outer.first + j]];
    if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y))
      inside = !inside;
  }
  return inside;
}

// Larger loops first; each loop's parent is the smallest larger loop containing it. Even depth
// is an outline, odd depth a hole of its parent. Orientation is not trusted (broken input).
void CapBuilder::nestLoops() {
  const std::vector<Vec2>& pts = welder_.points();
  for (Loop& l : loops_) {
    double area = 0;
    l.lo = l.hi = pts[loopPoints_[l.first]];
    for (uint32_t i = 0; i < l.count; ++i) {
      const Vec2& a = pts[loopPoints_[l.first + i]];
      const Vec2& b = pts[loopPoints_[l.first + (i + 1) % l.count]];
      area += double(a.x) * b.y - double(b.x) * a.y;
      l.lo = glm::min(l.lo, a);
      l.hi = glm::max(l.hi, a);
    }
    l.area = float(area * 0.5);
  }
  order_.resize(loops_.size());
  for (uint32_t i = 0; i < order_.size(); ++i)
    order_[i] = i;
  std::sort(order_.begin(), order_.end(), [this](uint32_t a, uint32_t b) {
    return std::fabs(loops_[a].area) > std::fabs(loops_[b].area);
  });
  for (size_t i = 0; i < order_.size(); ++i) {
    Loop& l = loops_[order_[i]];
    Vec2 probe = (pts[loopPoints_[l.first]] + pts[loopPoints_[l.first + 1]]) * 0.5f;
    for (size_t j = i; j-- > 0;) {
      const Loop& outer = loops_[order_[j]];
      if (contains(outer, probe)) {
        l.parent = order_[j];
        l.depth = outer.depth + 1;
        break;
      }
    }
  }
}

void CapBuilder::triangulateOutline(uint32_t outline, CapStats& stats) {
  auto orient = [this](const Loop& l, bool ccw) {
    oriented_.assign(loopPoints_.begin() + l.first, loopPoints_.begin() + l.first + l.count);
    if ((l.area > 0) != ccw) std::reverse(oriented_.begin(), oriented_.end());
  };
  clipper_.begin(welder_.points(), tolerance_);
  orient(loops_[outline], true);
  clipper_.setOutline(oriented_.data(), uint32_t(oriented_.size()));
  for (const Loop& h : loops_) {
    if (h.parent != outline || h.depth % 2 == 0) continue;
    orient(h, false);
    clipper_.addHole(oriented_.data(), uint32_t(oriented_.size()));
    ++stats.holes;
  }
  stats.forcedEars += clipper_.triangulate(triangles_);
}

CapStats CapBuilder::build() {
  CapStats stats;
  cancelPlaneEdges();
  chainLoops(stats);
  nestLoops();
  for (uint32_t i = 0; i < loops_.size(); ++i) {
    if (loops_[i].depth % 2 != 0) continue;
    ++stats.outlines;
    triangulateOutline(i, stats);
  }
  Vec2 lo(0), hi(0);
  if (!loops_.empty()) {
    lo = loops_[0].lo;
    hi = loops_[0].hi;
    for (const Loop& l : loops_) {
      lo = glm::min(lo, l.lo);
      hi = glm::max(hi, l.hi);
    }
  }
  float extent = std::max(hi.x - lo.x, hi.y - lo.y);
  uvMin_ = lo;
  uvScale_ = Vec2(extent > 0 ? 1.0f / extent : 1.0f);
  return stats;
}

Vec2 CapBuilder::uvOf(uint32_t id) const {
  return (welder_.points()[id] - uvMin_) * uvScale_;
}

}  // namespace arc
